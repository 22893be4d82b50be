// Temporary files as the system names them, in its temporary folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <cwctype>
#include <string>

#include "windows/win32_temp_files.h"

namespace tavrix {
namespace {

using windows_platform::Win32TempFiles;

// Removes the files a test made, whatever it found.
struct Made {
    std::vector<std::wstring> paths;
    ~Made() {
        for (const auto& p : paths) DeleteFileW(p.c_str());
    }
    // Returns a copy, so the caller's path stays valid when a later add makes the vector move its
    // strings.
    std::wstring add(const Text& path) { return paths.emplace_back(path.begin(), path.end()); }
};

std::wstring systemTempFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    // The path comes back with its closing backslash, which the length comparison in the first
    // test relies on.
    GetTempPathW(MAX_PATH + 1, folder);
    return folder;
}

TEST(Win32TempFiles, EachCallMakesANewEmptyFileInTheTemporaryFolder) {
    Win32TempFiles temp;
    Made made;
    const std::wstring first = made.add(temp.createUnique(u"tvx"));
    const std::wstring second = made.add(temp.createUnique(u"tvx"));
    EXPECT_NE(first, second);
    for (const auto& path : {first, second}) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) << "exists";
        EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
        EXPECT_EQ(data.nFileSizeLow, 0u);
        // The last backslash must be the one that closes the folder: for a folder "C:\T\" of size
        // 5 it stands at 4, and 4 + 1 = 5. A file in a subfolder would give more.
        EXPECT_EQ(path.rfind(L'\\') + 1, systemTempFolder().size()) << "directly inside the folder";
        EXPECT_EQ(_wcsnicmp(path.c_str(), systemTempFolder().c_str(), systemTempFolder().size()), 0);
    }
}

TEST(Win32TempFiles, NamesBeginWithTheFirstThreeCharactersOfThePrefix) {
    const struct {
        std::u16string_view prefix;
        std::wstring_view begins;
    } cases[] = {
        {u"jpeg", L"jpe"},
        {u"png", L"png"},
        {u"gi", L"gi"},
        {u"", L""},
    };
    Win32TempFiles temp;
    Made made;
    for (const auto& c : cases) {
        const std::wstring path = made.add(temp.createUnique(Text(c.prefix)));
        const std::wstring name = path.substr(path.rfind(L'\\') + 1);
        // An empty prefix compares nothing here, so that case rests on the checks of the rest
        // alone.
        EXPECT_EQ(name.substr(0, c.begins.size()), c.begins) << name;
        // The rest is the system's unique number in hexadecimal and ".tmp".
        const std::wstring rest = name.substr(c.begins.size());
        // Asks for at least one digit before the extension, and stops the test before size() - 4
        // could wrap round.
        ASSERT_GT(rest.size(), 4u) << name;
        EXPECT_EQ(_wcsicmp(rest.substr(rest.size() - 4).c_str(), L".tmp"), 0) << name;
        // For "jpeg" this also shows the cut after three characters: a kept "g" would land in the
        // rest, and it is no hexadecimal digit.
        for (const wchar_t ch : rest.substr(0, rest.size() - 4)) EXPECT_TRUE(std::iswxdigit(ch)) << name;
    }
}

}  // namespace
}  // namespace tavrix
