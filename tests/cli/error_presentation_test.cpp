/*
 * Checks how a RuntimeError is shown to the user: in the error lines for a file or for the command
 * as a whole, in the "Error" object of the JSON line, and in the readable listing. Two constant
 * errors, one with a detail and one without, feed both tests. The second test copies an error's
 * number, description and detail into a FileReport, the form in which the JSON writer and the
 * listing receive it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli_host.h"
#include "cli/report_text.h"
#include "support/process_runner.h"

namespace tavrix::cli {
namespace {

const RuntimeError kWithDetail(err::BadRecordNumber, standardErrorText(err::BadRecordNumber),
                               "ID3v1 phase, byte 0: expected a file of at least 128 bytes, found 57");
// Built from the number alone, it must still print as "Error 53: File not found", with no empty
// parentheses behind it.
const RuntimeError kWithout(err::FileNotFound);

TEST(ErrorPresentation, TheDetailFollowsTheStandardTextInParentheses) {
    std::ostringstream out;
    printFileError(out, "song.mp3", kWithDetail);
    printFileError(out, "other.mp3", kWithout);
    printRuntimeError(out, kWithDetail);
    EXPECT_EQ(out.str(),
              "song.mp3: Error 63: Bad record number (ID3v1 phase, byte 0: expected a file of at least 128 bytes, "
              "found 57)\n"
              "other.mp3: Error 53: File not found\n"
              "Error 63: Bad record number (ID3v1 phase, byte 0: expected a file of at least 128 bytes, found 57)\n");
}

TEST(ErrorPresentation, JsonCarriesTheDetailAlwaysAndTheListingWhenThereIsOne) {
    for (const RuntimeError& e : {kWithDetail, kWithout}) {
        FileReport report;
        report.error = ReportError{e.number(), e.description(), e.detail()};
        const auto json = nlohmann::json::parse(jsonLine(report));
        const auto& error = json["Error"];
        EXPECT_EQ(error["Number"], e.number());
        EXPECT_EQ(error["Description"], e.description());
        EXPECT_EQ(error["Detail"], e.detail()) << "present, and empty when the error has none";
        std::ostringstream listing;
        printListing(listing, report);
        // Unlike the error lines, the listing has no colon after the number: kWithout gives "53
        // File not found" here.
        const std::string expected =
            std::to_string(e.number()) + " " + e.description() + (e.detail().empty() ? "" : " (" + e.detail() + ")");
        std::string errorLine;
        for (const std::string& line : test::linesOf(listing.str()))
            if (line.starts_with("Error ")) errorLine = line;
        // If no line begins with "Error ", errorLine is still empty and this fails. Only the end
        // is compared, so the label's width is free as long as two spaces stand before the number.
        EXPECT_TRUE(errorLine.ends_with("  " + expected)) << listing.str();
    }
}

}  // namespace
}  // namespace tavrix::cli
