/*
 * Assembles a platform from the given parts, with a fake or the suite's file access in place of
 * each null one.
 */
#include "support/fake_platform.h"

#include "support/platform_files.h"

namespace tavrix::test {

FakePlatform::FakePlatform(PlatformParts parts, bool keepMessages)
    : platform{parts.files ? *parts.files : platformFiles(),
               parts.tempFiles ? *parts.tempFiles : platformTempFiles(),
               parts.pictureLoader ? *parts.pictureLoader : loader,
               parts.components ? *parts.components : registry,
               ui,
               urls} {
    ui.keepMessages = keepMessages;
}

void FakePlatform::reset() {
    loader = {};
    registry = {};
    // Assigning a fresh ui would turn keepMessages back to true, so the choice made at
    // construction is carried over.
    const bool keepMessages = ui.keepMessages;
    ui = {};
    ui.keepMessages = keepMessages;
    urls = {};
    container = {};
}

}  // namespace tavrix::test
