/*
 * Checks the editor that changes values in the settings file in place, keeping every other byte.
 * Each test writes a file, calls EditSettingsFile with edits and sometimes removals, and compares
 * the result byte for byte. It then rereads the file with ProfileFile, the same parser the loader
 * uses, and finally undoes the change. The returned change holds the earlier bytes and whether the
 * file existed, the new bytes, and the values it set. RestoreSettingsFile puts the earlier bytes
 * back unconditionally. UndoSettingsFileChange first compares the file with what the change left
 * and reports Restored, ValuesRestored or ChangedSince.
 */
#include "model/settings/settings_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "model/settings/profile_file.h"
#include "model/settings/settings.h"
#include "tests/test_support.h"

namespace modal {
namespace {

// Reads in binary mode, so the CR and CRLF bytes that several cases depend on come back exactly as
// they are on disk.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One table row. The name becomes the test name, the edits are applied in order, and the result
// must match the after text exactly.
struct EditCase {
    const char* name;
    std::string before;
    std::vector<SettingEdit> edits;
    std::string after;
};

// Each file is written to disk, edited there, compared byte for byte, and
// read back by the program's own reader.
class SettingsEditorCases : public testing::TestWithParam<EditCase> { };

TEST_P(SettingsEditorCases, ChangesOnlyTheValuesAndTheReaderReadsThem)
{
    const EditCase& c = GetParam();
    const test::TempDir dir;
    const std::string path = dir.Write("modal-synth.txt", c.before);
    std::string error;
    // The empty third argument is the text to start from when the file is missing, as the
    // missing-file test shows. Here the file always exists, so before.existed must be true and
    // before.bytes must equal the fixture.
    const auto change = EditSettingsFile(path, c.edits, "", error);
    ASSERT_TRUE(change) << error;
    EXPECT_TRUE(change->before.existed);
    EXPECT_EQ(change->before.bytes, c.before);
    EXPECT_EQ(change->after, c.after);
    EXPECT_EQ(FileText(path), c.after);
    // Values are compared as text, not as numbers, so "0,7" must come back as "0,7". The reread
    // shows the edited line is the one the parser picks, for example the first copy of a repeated
    // key.
    const ProfileFile reread(path);
    for (const SettingEdit& edit : c.edits)
        EXPECT_EQ(reread.ReadString(edit.section, edit.key), edit.value) << edit.section << "." << edit.key;
    // Restoring must give back the exact original bytes, line endings and comments included.
    ASSERT_TRUE(RestoreSettingsFile(path, change->before, error)) << error;
    EXPECT_EQ(FileText(path), c.before);
}

// Only the text of the value changes; blanks, quotes, name case and line endings stay. A missing
// key goes after its section's last key line, before any blank or comment lines that lead into the
// next section. A missing section is appended using the file's own line ending. An unended last
// line gets an ending when a section follows it, but not when only a key is added, as the two
// unended-line rows show. In EmptyValueFilled the new value is placed before the trailing blanks,
// so "u0=  " becomes "u0=2  ".
const EditCase kEditCases[] = {
    {"LfOneValue", "[Data]\nx1=1\nKu=0.5\n", {{"Data", "Ku", "0,7"}}, "[Data]\nx1=1\nKu=0,7\n"},
    {"CrLfKeptAndCommentsStay", "; my plant\r\n[Data]\r\nKu = 0.5 \r\n# old: 0.4\r\nu0=20\r\n",
        {{"Data", "Ku", "0.25"}, {"Data", "u0", "30"}},
        "; my plant\r\n[Data]\r\nKu = 0.25 \r\n# old: 0.4\r\nu0=30\r\n"},
    {"LoneCr", "[Data]\rKu=0.5\r", {{"Data", "Ku", "2"}}, "[Data]\rKu=2\r"},
    {"LoneCrOnAddedLines", "[Data]\rx1=1\r", {{"Data", "u0", "20"}, {"Model", "factor", "12"}},
        "[Data]\rx1=1\ru0=20\r[Model]\rfactor=12\r"},
    {"SectionWithoutItsBracket", "[Data\nKu=1\n", {{"Data", "Ku", "2"}}, "[Data\nKu=2\n"},
    {"BlanksAroundNamesAndQuotedValue", "[\tData ] ; plant\n\tKu\t=\t'0.5'\t\n", {{"Data", "Ku", "2"}},
        "[\tData ] ; plant\n\tKu\t=\t'2'\t\n"},
    {"NameStartingWithEquals", "[Data]\n=Ku=1\nKu=3\n", {{"Data", "Ku", "4"}}, "[Data]\n=Ku=1\nKu=4\n"},
    {"OddCaseNamesKeepTheirCase", "[dATA]\nKU=0.5\n", {{"Data", "Ku", "1.5"}}, "[dATA]\nKU=1.5\n"},
    {"QuotedValueKeepsItsQuotes", "[Data]\nKu=\"0.5\"\n", {{"Data", "Ku", "3"}}, "[Data]\nKu=\"3\"\n"},
    {"RepeatedSectionFirstCopyEdited", "[Data]\nx1=1\n[L1P]\na2=0.2\n[Data]\nKu=9\n", {{"Data", "Ku", "0.5"}},
        "[Data]\nx1=1\nKu=0.5\n[L1P]\na2=0.2\n[Data]\nKu=9\n"},
    {"RepeatedKeyFirstLineEdited", "[Data]\nKu=1\nKu=2\n", {{"Data", "Ku", "3"}}, "[Data]\nKu=3\nKu=2\n"},
    {"UnknownLinesAndKeysStay", "junk=1\n[Plant]\nKu=5\n[Data]\nKuu=4\nno equals sign\nKu=1\n", {{"Data", "Ku", "2"}},
        "junk=1\n[Plant]\nKu=5\n[Data]\nKuu=4\nno equals sign\nKu=2\n"},
    {"MissingKeyAfterTheSectionsLastKey", "[Data]\r\nx1=1\r\n\r\n; next\r\n[Model]\r\nfactor=10\r\n",
        {{"Data", "u0", "20"}}, "[Data]\r\nx1=1\r\nu0=20\r\n\r\n; next\r\n[Model]\r\nfactor=10\r\n"},
    {"MissingKeyAfterAnUnendedLastLine", "[Data]\nx1=1", {{"Data", "u0", "20"}}, "[Data]\nx1=1\nu0=20"},
    {"MissingKeyInAnEmptySection", "[Data]\n[Model]\n", {{"Data", "Kf", "0"}}, "[Data]\nKf=0\n[Model]\n"},
    {"MissingSectionAtTheEnd", "[Data]\r\nx1=1", {{"Model", "factor", "12"}, {"Model", "tfinite", "5"}},
        "[Data]\r\nx1=1\r\n[Model]\r\nfactor=12\r\ntfinite=5\r\n"},
    {"KeyBeforeAnySectionIsNotTheKey", "Ku=7\n[Data]\n", {{"Data", "Ku", "1"}}, "Ku=7\n[Data]\nKu=1\n"},
    {"ByteOrderMarkStays", "\xEF\xBB\xBF[Data]\nKu=0.5\n", {{"Data", "Ku", "1"}}, "\xEF\xBB\xBF[Data]\nKu=1\n"},
    {"EmptyValueFilled", "[Data]\nKu=\nu0=  \n", {{"Data", "Ku", "1"}, {"Data", "u0", "2"}}, "[Data]\nKu=1\nu0=2  \n"},
};

// The row's name is used as the test name, so it must stay a valid gtest name: letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Files, SettingsEditorCases, testing::ValuesIn(kEditCases),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// One removal row. The removals name section and key; the value field plays no part in the checks.
struct RemoveCase {
    const char* name;
    std::string before;
    std::vector<SettingEdit> removals;
    std::string after;
};

// A key taken out: its line goes, the reader finds it absent, Undo gives the bytes back.
class SettingsRemoveCases : public testing::TestWithParam<RemoveCase> { };

// Every removal row also sets Data.x1 to 2, so each change carries an edit alongside the removals.
// Every fixture therefore starts with x1=1 in [Data].
TEST_P(SettingsRemoveCases, TakesOutTheLineAndTheReaderFindsNoValue)
{
    const RemoveCase& c = GetParam();
    const test::TempDir dir;
    const std::string path = dir.Write("modal-synth.txt", c.before);
    std::string error;
    const std::vector<SettingEdit> edits{{"Data", "x1", "2"}};
    const auto change = EditSettingsFile(path, edits, "", error, c.removals);
    ASSERT_TRUE(change) << error;
    EXPECT_EQ(FileText(path), c.after);
    EXPECT_TRUE(change->set.empty()); // only the whole bytes can bring a removed line back
    const ProfileFile reread(path);
    EXPECT_EQ(reread.ReadString("Data", "x1"), "2");
    for (const SettingEdit& removal : c.removals)
        EXPECT_FALSE(SettingTextIn(FileText(path), removal.section, removal.key)) << removal.key;
    // Nothing touched the file since the edit, so undo must give back the whole original bytes,
    // removed lines included.
    ASSERT_EQ(UndoSettingsFileChange(path, *change, error), SettingsUndo::Restored) << error;
    EXPECT_EQ(FileText(path), c.before);
}

// The whole line goes, with its ending and any trailing comment such as "; deg".
// EmptyValueAndRepeatedKey shows that every line of the key in that section goes, empty or not. An
// unended last line is removed without leaving a stray ending. A key that appears only inside a
// comment is not a key, so nothing is removed.
const RemoveCase kRemoveCases[] = {
    {"MiddleLineCrLf", "[Data]\r\nx1=1\r\n[Requirements]\r\npm_min = 60 ; deg\r\ngm_min_db=12\r\n",
        {{"Requirements", "pm_min", ""}}, "[Data]\r\nx1=2\r\n[Requirements]\r\ngm_min_db=12\r\n"},
    {"UnendedLastLine", "[Data]\nx1=1\n[Band]\nKu=5", {{"Band", "Ku", ""}}, "[Data]\nx1=2\n[Band]\n"},
    {"EmptyValueAndRepeatedKey", "[Data]\nx1=1\n[Band]\nseed=\nseed=4\nsamples=9\n", {{"Band", "seed", ""}},
        "[Data]\nx1=2\n[Band]\nsamples=9\n"},
    {"OnlyTheFirstSection", "[Data]\nx1=1\n[Band]\na1=3\n[Band]\na1=4\n", {{"Band", "a1", ""}},
        "[Data]\nx1=2\n[Band]\n[Band]\na1=4\n"},
    {"AbsentKeyChangesNothing", "[Data]\nx1=1\n; a1=3\n", {{"Band", "a1", ""}}, "[Data]\nx1=2\n; a1=3\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, SettingsRemoveCases, testing::ValuesIn(kRemoveCases),
    [](const testing::TestParamInfo<RemoveCase>& info) { return std::string(info.param.name); });

// The requested value equals the stored one once the quotes are stripped ('0.5' against 0.5), so
// no write should happen.
TEST(SettingsEditor, AnUnchangedValueLeavesTheFileUntouched)
{
    const test::TempDir dir;
    const std::string text = "[Data]\nKu = '0.5'\n";
    const std::string path = dir.Write("modal-synth.txt", text);
    // The inode number is compared as well as the bytes. A rewrite that swapped in a new file
    // would show here even if its contents were identical.
    struct stat first { };
    ASSERT_EQ(stat(path.c_str(), &first), 0);
    const std::vector<SettingEdit> edits{{"Data", "Ku", "0.5"}};
    std::string error;
    ASSERT_TRUE(EditSettingsFile(path, edits, "", error)) << error;
    struct stat second { };
    ASSERT_EQ(stat(path.c_str(), &second), 0);
    EXPECT_EQ(first.st_ino, second.st_ino); // not replaced
    EXPECT_EQ(FileText(path), text);
}

// With no file on disk, the given text is edited as if it had been read. Restoring with existed
// false deletes the file rather than writing empty bytes.
TEST(SettingsEditor, AMissingFileStartsFromTheGivenTextAndUndoRemovesIt)
{
    const test::TempDir dir;
    const std::string path = (dir.path() / "modal-synth.txt").string();
    const std::vector<SettingEdit> edits{{"Data", "Ku", "2"}};
    std::string error;
    const auto change = EditSettingsFile(path, edits, "[Data]\nKu=0.5\n", error);
    ASSERT_TRUE(change) << error;
    EXPECT_FALSE(change->before.existed);
    EXPECT_EQ(FileText(path), "[Data]\nKu=2\n");
    ASSERT_TRUE(RestoreSettingsFile(path, change->before, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
}

// One undo row. The outcome is the SettingsUndo value that UndoSettingsFileChange must return.
struct UndoCase {
    const char* name;
    std::string before;
    std::vector<SettingEdit> edits;
    std::string since; // the file as another program left it after the change; empty: removed
    SettingsUndo outcome;
    std::string after; // the file after Undo; empty: none
};

// A change, then another program's, then Undo: what others wrote is never lost.
class SettingsUndoCases : public testing::TestWithParam<UndoCase> { };

TEST_P(SettingsUndoCases, KeepsWhatOthersWroteSince)
{
    const UndoCase& c = GetParam();
    const test::TempDir dir;
    const std::string path = dir.Write("modal-synth.txt", c.before);
    std::string error;
    const auto change = EditSettingsFile(path, c.edits, "", error);
    ASSERT_TRUE(change) << error;
    // since has three forms. Empty means the file is deleted before undo, "=" means the file is
    // left exactly as the change wrote it, and any other text is another program's contents.
    if (c.since.empty()) {
        std::filesystem::remove(path);
    } else if (c.since != "=") {
        dir.Write("modal-synth.txt", c.since);
    }
    EXPECT_EQ(UndoSettingsFileChange(path, *change, error), c.outcome) << error;
    if (c.after.empty()) {
        EXPECT_FALSE(std::filesystem::exists(path));
    } else {
        EXPECT_EQ(FileText(path), c.after);
    }
}

// Restored puts the earlier bytes back, so a line the change added disappears. ValuesRestored
// resets only the values this change set and keeps another program's edits, such as u0=40 and the
// added comment. ChangedSince leaves the file as it is when another program changed a value this
// change also set, or removed the file. It does the same when the file changed while the change
// had added a key, because the added line cannot be taken back by value alone.
const UndoCase kUndoCases[] = {
    {"UnchangedSinceGetsItsBytesBack", "[Data]\r\nKu = 0.5 \r\n", {{"Data", "Ku", "0.75"}}, "=", SettingsUndo::Restored,
        "[Data]\r\nKu = 0.5 \r\n"},
    {"OthersChangedAnotherValueAndAddedALine", "[Data]\nKu=0.5\nu0=30\n", {{"Data", "Ku", "0.75"}},
        "[Data]\nKu=0.75\nu0=40\n; tuned on the rig\n", SettingsUndo::ValuesRestored,
        "[Data]\nKu=0.5\nu0=40\n; tuned on the rig\n"},
    {"OthersChangedTheSameValue", "[Data]\nKu=0.5\nu0=30\n", {{"Data", "Ku", "0.75"}, {"Data", "u0", "25"}},
        "[Data]\nKu=0.75\nu0=40\n", SettingsUndo::ChangedSince, "[Data]\nKu=0.75\nu0=40\n"},
    {"OthersRemovedTheFile", "[Data]\nKu=0.5\n", {{"Data", "Ku", "0.75"}}, "", SettingsUndo::ChangedSince, ""},
    {"AKeyTheChangeAddedCannotBeTakenOutOfAChangedFile", "[Data]\nKu=0.5\n",
        {{"Data", "Ku", "0.75"}, {"Data", "u0", "25"}}, "[Data]\nKu=0.75\nu0=25\nx1=2\n", SettingsUndo::ChangedSince,
        "[Data]\nKu=0.75\nu0=25\nx1=2\n"},
    {"AKeyTheChangeAddedGoesWithTheWholeFile", "[Data]\nKu=0.5\n", {{"Data", "u0", "25"}}, "=", SettingsUndo::Restored,
        "[Data]\nKu=0.5\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, SettingsUndoCases, testing::ValuesIn(kUndoCases),
    [](const testing::TestParamInfo<UndoCase>& info) { return std::string(info.param.name); });

// A value holding a line break plus a section header would reread as something else, so the whole
// edit is refused. The error must name Data.Ku and the file must keep its bytes.
TEST(SettingsEditor, AValueThatWouldNotReadBackIsRefusedAndNothingWritten)
{
    const test::TempDir dir;
    const std::string path = dir.Write("modal-synth.txt", "[Data]\nKu=1\n");
    const std::vector<SettingEdit> edits{{"Data", "Ku", "1\n[Model]"}};
    std::string error;
    EXPECT_FALSE(EditSettingsFile(path, edits, "", error));
    EXPECT_NE(error.find("Data.Ku"), std::string::npos) << error;
    EXPECT_EQ(FileText(path), "[Data]\nKu=1\n");
}

// A folder path must fail with a message rather than read as an empty or missing file.
TEST(SettingsEditor, AFolderIsNotReadAsASettingsFile)
{
    const test::TempDir dir;
    std::string error;
    EXPECT_FALSE(ReadSettingsFile(dir.path().string(), error));
    EXPECT_FALSE(error.empty());
}

// The example the program creates must read cleanly on a system that writes
// numbers with a comma, and unchanged where the point is the separator.
TEST(SettingsEditor, TheBundledExampleReadsWithTheSystemsSeparator)
{
    // The macro gives the path of the example file the program ships. An empty read there means
    // the path is wrong, so the test stops.
    const std::string bundled = FileText(MODAL_BUNDLED_SETTINGS);
    ASSERT_FALSE(bundled.empty());
    // The example is written with points, so rewriting it for "." must change nothing.
    EXPECT_EQ(WithDecimalSeparator(bundled, "."), bundled);
    // For each separator, the rewritten example must give no parser findings. Every key in
    // kSettingKeys must be present, and CheckValue must report nothing for its text under that
    // separator.
    for (const std::string separator : {".", ","}) {
        const test::TempDir dir;
        const std::string path = dir.Write("modal-synth.txt", WithDecimalSeparator(bundled, separator));
        const ProfileFile file(path);
        EXPECT_TRUE(file.findings().empty());
        for (const SettingKey& key : kSettingKeys) {
            const auto text = file.ReadString(key.section, key.key);
            ASSERT_TRUE(text) << key.key;
            EXPECT_FALSE(CheckValue(key, *text, separator)) << key.key << "=" << *text << " with " << separator;
        }
    }
    // A spot check of the rewrite: Ku's 0.5 becomes 0,5.
    EXPECT_EQ(SettingTextIn(WithDecimalSeparator(bundled, ","), "Data", "Ku"), "0,5");
}

} // namespace
} // namespace modal
