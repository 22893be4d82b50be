/*
 * Reduces a prefix to a short, plain start for a file name and has TempFiles create the file under
 * it.
 */
#include "pictures/temp_filename.h"

#include <algorithm>

#include "platform/temp_files.h"

namespace tavrix {

namespace {
constexpr std::size_t kPrefixLength = 3;

bool isAsciiLetterOrDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
}  // namespace

Text MakeTempFilename(TempFiles& tempFiles, const Text& prefix) {
    Text namePrefix;
    // Cut first, filtered second: u"x-png" becomes u"x-p", then u"xp".
    const Text head = prefix.substr(0, std::min(prefix.size(), kPrefixLength));
    std::copy_if(head.begin(), head.end(), std::back_inserter(namePrefix), isAsciiLetterOrDigit);
    return tempFiles.createUnique(namePrefix);
}

}  // namespace tavrix
