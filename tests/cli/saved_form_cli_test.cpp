// The command's form file keeps a PictureID that names no picture slot:
// setting one is allowed, so saving it must not fail half-way, and loading
// gives it back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix::test {
namespace {

TEST(SavedFormCli, APictureIdPastTheSlotsIsSavedAndLoadedBack) {
    for (const int pictureId : {21, 25, -1, 32767, -32768}) {
        ScratchDir dir;
        const std::string form = dir.file("form.json");
        const std::string script = "put PictureID " + std::to_string(pictureId) + "\nput Artist \"Kept\"\n" +
                                   "save-form " + form + "\ninit\nget PictureID\nload-form " + form +
                                   "\nget PictureID\nget Artist\n";
        const ProcessResult run = runProcess({TAVRIX_CLI, "dispatch"}, script);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<nlohmann::json> values;
        for (const std::string& line : linesOf(run.out)) {
            const auto reply = nlohmann::json::parse(line);
            EXPECT_FALSE(reply.contains("Number")) << pictureId << ": " << line;
            if (reply.contains("Value")) values.push_back(reply["Value"]);
        }
        EXPECT_EQ(values, (std::vector<nlohmann::json>{0, pictureId, "Kept"})) << pictureId << "\n" << run.out;
    }
}

}  // namespace
}  // namespace tavrix::test
