// Text files of the file writers: encodings, how a file is opened beside an
// older one, how delimited lines quote their values, and the names of
// bad-records files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/ErrorMessage.h"
#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "convert/read/UBadFileName.h"
#include "convert/write/UTxtWriter.h"
#include "platform/Utf8.h"
#include "schema/UTableStruct.h"

namespace larkspan {
namespace {

namespace fs = std::filesystem;
using test::Message;
using test::ReadBytes;
using test::WriteBytes;

// A writer of one unquoted column into `fileName`.
void WriteLines(const std::string& fileName, const std::string& encoding,
                const std::vector<std::string>& lines) {
  // Each call builds its own writer, so the file is opened, written and closed within the call,
  // and nothing carries over from one call to the next.
  TTxtWriter writer;
  writer.SetFileName(fileName);
  writer.SetEncoding(encoding);
  writer.SetWriteFieldNames({"line"});
  // BeforeWork comes after the name, encoding and field names are set, and AfterWork after the
  // last Write; the tests read the file only after this whole sequence has returned.
  writer.BeforeWork();
  for (const std::string& line : lines) {
    writer.BeginRecord();
    // The false marks the value as not NULL; with no QuoteChar set, the field comes out bare, as
    // the "new run\r\n" checks further down expect.
    writer.SetValue(0, line, false);
    writer.Write();
  }
  writer.AfterWork();
}

// "A", e acute, a 4-byte character (U+1F600), then CR LF.
const std::string kText = "A\xC3\xA9\xF0\x9F\x98\x80";

TEST(FileWriterTest, EachEncodingWritesItsByteOrderMarkAndUnits) {
  struct TEncodingCase {
    const char* Name;
    std::string Bytes;
  };
  // Every line ends in CR LF, so the UTF-8 expectation is kText followed by those two bytes.
  const std::string utf8 = kText + "\r\n";
  // The UTF-16 expectations are built with an explicit length of 14 because their literals hold
  // zero bytes, and a plain C string would end at the first one.
  const TEncodingCase cases[] = {
      // No choice made: UTF-8 without BOM, which the database clients read.
      {"", utf8},
      {"UTF-8", utf8},
      {"utf-8", utf8},
      {"UTF-8 + BOM", "\xEF\xBB\xBF" + utf8},
      // No ANSI code page here: the locale's text is UTF-8.
      {"ANSI", utf8},
      {"Unicode", std::string("\xFF\xFE" "A\0\xE9\0\x3D\xD8\x00\xDE\r\0\n\0", 14)},
      {"Unicode Big Endian", std::string("\xFE\xFF" "\0A\0\xE9\xD8\x3D\xDE\x00\0\r\0\n", 14)},
  };
  test::TempFolder folder;
  for (const TEncodingCase& c : cases) {
    const std::string file = folder.File("enc.txt");
    // One name serves every case, so it is removed first; otherwise opening would move the last
    // case's file aside as a backup, as the opening test shows.
    fs::remove(file);
    WriteLines(file, c.Name, {kText});
    // The encoding name is streamed into the failure text so a failing case can be told apart.
    EXPECT_EQ(ReadBytes(file), c.Bytes) << "encoding \"" << c.Name << "\"";
  }
}

TEST(FileWriterTest, AnUnknownEncodingIsRefusedAndTheOldOneKept) {
  TTxtWriter writer;
  // A known encoding is set first, so the refusal below has an earlier choice that it must leave
  // in place.
  writer.SetEncoding("Unicode");
  // Message gives the error the call ends with as text; the expected text lists the accepted
  // names.
  EXPECT_EQ(Message([&] { writer.SetEncoding("EBCDIC"); }),
            "Unknown file encoding \"EBCDIC\"; known are UTF-8, UTF-8 + BOM, Unicode, Unicode "
            "Big Endian and ANSI");
  // Both the name and the enum value still say Unicode, so a refused name changes neither.
  EXPECT_EQ(writer.EncodingName(), "Unicode");
  EXPECT_EQ(writer.Encoding(), TFileEncoding::Utf16LE);
}

TEST(FileWriterTest, BrokenUtf8BecomesReplacementCharactersInUtf16) {
  test::TempFolder folder;
  WriteLines(folder.File("broken.txt"), "Unicode", {std::string("a\xC3", 2) + "b"});
  // The length 12 is given explicitly because the expected UTF-16 bytes contain zeros.
  EXPECT_EQ(ReadBytes(folder.File("broken.txt")),
            std::string("\xFF\xFE" "a\0\xFD\xFF" "b\0\r\0\n\0", 12));
}

// What lies at the file's name before it is opened, and what opening does.
enum class TAtName { Nothing, File, FileAndBackup, Folder, Link, Fifo, BackupIsFolder };

TEST(FileWriterTest, OpeningKeepsAnOlderFileAsBackupAndRefusesAllButFiles) {
  struct TOpenCase {
    TAtName At;
    const char* Error;  // what opening fails with, nullptr when it works
  };
  const TOpenCase cases[] = {
      {TAtName::Nothing, nullptr},
      {TAtName::File, nullptr},
      {TAtName::FileAndBackup, nullptr},
      {TAtName::Folder, "it is a folder, not a regular file"},
      {TAtName::Link, "it is a symbolic link, not a regular file"},
      {TAtName::Fifo, "it is a fifo, not a regular file"},
      {TAtName::BackupIsFolder, "Cannot rename"},
  };
  for (const TOpenCase& c : cases) {
    // Each case gets its own TempFolder, so files, links and backups from one case cannot reach
    // the next.
    test::TempFolder folder;
    const std::string file = folder.File("sub/dir/out.txt");
    const std::string backup = file + ".bak";
    const std::string linked = folder.File("linked.txt");
    // The folders are made for every case and removed again for Nothing, so that case also checks
    // that the writer creates missing parent folders.
    fs::create_directories(folder.File("sub/dir"));
    switch (c.At) {
      case TAtName::Nothing: fs::remove_all(folder.File("sub")); break;
      case TAtName::File: WriteBytes(file, "old run"); break;
      case TAtName::FileAndBackup:
        WriteBytes(file, "old run");
        WriteBytes(backup, "older run");
        break;
      case TAtName::Folder: fs::create_directory(file); break;
      case TAtName::Link:
        WriteBytes(linked, "not ours");
        // The link points at a file outside the target name; that file's content is checked
        // afterwards, so opening must not write through the link.
        fs::create_symlink(linked, file);
        break;
      // ASSERT ends the whole test if the fifo cannot be made, since the Fifo case would then test
      // nothing.
      case TAtName::Fifo: ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); break;
      case TAtName::BackupIsFolder:
        WriteBytes(file, "old run");
        // A folder at the backup name makes the move of the older file fail; this is the only case
        // expected to report "Cannot rename".
        fs::create_directory(backup);
        break;
    }
    // symlink_status is used so that a link is seen as a link and not as its target; after a
    // refusal the type must be unchanged.
    const fs::file_type before = fs::symlink_status(file).type();
    const std::string message = Message([&] { WriteLines(file, "", {"new run"}); });
    const auto at = static_cast<int>(c.At);
    if (!c.Error) {
      EXPECT_EQ(message, "no error") << at;
      EXPECT_EQ(ReadBytes(file), "new run\r\n") << at;
      // Masking with perms::all keeps only the permission bits; the new file must allow its owner
      // to read and write and nobody else anything.
      EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write)
          << at;
      if (c.At == TAtName::Nothing) {
        EXPECT_FALSE(fs::exists(backup)) << at;
      } else {
        // For FileAndBackup the backup holds "old run", so the older backup is replaced, not kept
        // beside it.
        EXPECT_EQ(ReadBytes(backup), "old run") << at;
      }
      continue;
    }
    // The message has to name the file, opening quote included, so the path that failed is
    // visible.
    EXPECT_NE(message.find("\"" + file), std::string::npos) << at << ": " << message;
    EXPECT_NE(message.find(c.Error), std::string::npos) << at << ": " << message;
    // Nothing was moved or followed.
    EXPECT_EQ(fs::symlink_status(file).type(), before) << at;
    if (c.At == TAtName::BackupIsFolder) {
      EXPECT_EQ(ReadBytes(file), "old run");
      EXPECT_TRUE(fs::is_directory(backup));
    } else {
      // Checking symlink_status means even a dangling link at the backup name would count; refused
      // kinds must leave no backup at all.
      EXPECT_FALSE(fs::exists(fs::symlink_status(backup))) << at;
    }
    if (c.At == TAtName::Link) {
      EXPECT_EQ(ReadBytes(linked), "not ours");
    }
  }
}

TEST(FileWriterTest, DateTokensOfTheFileNameAreResolvedWhenTheNameIsSet) {
  // The local date as year-month-day, the form the tokens in the name below are expected to
  // produce.
  const auto stamp = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return std::string(text);
  };
  test::TempFolder folder;
  TTxtWriter writer;
  // Stamps taken on both sides of SetFileName let a run that crosses midnight still match one of
  // them.
  const std::string before = stamp();
  writer.SetFileName(folder.File("out_#yyyy#-#MM#-#dd#.txt"));
  const std::string after = stamp();
  // FileName keeps the tokens as given; only ResolvedFileName has them replaced.
  EXPECT_EQ(writer.FileName(), folder.File("out_#yyyy#-#MM#-#dd#.txt"));
  const std::string& resolved = writer.ResolvedFileName();
  EXPECT_TRUE(resolved == folder.File("out_" + before + ".txt") ||
              resolved == folder.File("out_" + after + ".txt"))
      << resolved;
  EXPECT_EQ(writer.GetDescription(), "To File: " + resolved);
  // SetExactFileName takes the name as it is, so a table whose name holds #yyyy# keeps it
  // literally in its bad-file name.
  writer.SetExactFileName(folder.File("t#yyyy#_bad.csv"));
  EXPECT_EQ(writer.ResolvedFileName(), folder.File("t#yyyy#_bad.csv"));
}

// One field of a delimited line.
TEST(TxtWriterTest, ValuesAreQuotedSoThatNoValueIsLostOrConfused) {
  struct TFieldCase {
    std::optional<std::string> Value;  // nullopt: NULL
    bool QuoteAll;
    bool NumberField;  // the source field is a number
    std::string Field;
  };
  // With QuoteAll off, only a value of a number field is written bare; an empty number still
  // becomes "" so it stays distinct from NULL, which is always an empty unquoted field.
  const TFieldCase cases[] = {
      {"plain", true, false, "\"plain\""},
      {"", true, false, "\"\""},
      {std::nullopt, true, false, ""},
      {"say \"hi\"", true, false, "\"say \"\"hi\"\"\""},
      // CR becomes a blank, LF goes: the line stays one line.
      {"a\r\nb\nc\rd", true, false, "\"a bc d\""},
      {"\"\r\n\"", true, false, "\"\"\" \"\"\""},
      {"a,b", true, false, "\"a,b\""},
      {"12.5", true, true, "\"12.5\""},
      {"12.5", false, true, "12.5"},
      {"", false, true, "\"\""},
      {std::nullopt, false, true, ""},
      {"12.5", false, false, "\"12.5\""},
  };
  test::TempFolder folder;
  TTableStruct source;
  source.SetFieldNames({"first", "value"});
  source.SetFieldDataType("first", data::TFieldType::ftString);
  for (const TFieldCase& c : cases) {
    // Only the type of "value" changes per case; "first" stays a string and is always quoted,
    // giving every line the same "x" prefix.
    source.ReplaceFieldDataType("value", c.NumberField ? data::TFieldType::ftFloat
                                                       : data::TFieldType::ftString);
    TTxtWriter writer;
    writer.Delimiter = ",";
    writer.QuoteChar = "\"";
    writer.QuoteAll = c.QuoteAll;
    writer.SetWriteFieldNames({"first", "value"});
    // The writer learns here which fields are numbers, after the names it writes are set.
    writer.InitBySourceTableStruct(source);
    writer.SetFileName(folder.File("fields.csv"));
    writer.BeforeWork();
    writer.BeginRecord();
    writer.SetValue(0, "x", false);
    // A NULL case passes an empty string with the NULL flag set, so NULL and empty text differ
    // only by that flag.
    writer.SetValue(1, c.Value.value_or(""), !c.Value.has_value());
    writer.Write();
    writer.AfterWork();
    EXPECT_EQ(ReadBytes(folder.File("fields.csv")), "\"x\"," + c.Field + "\r\n")
        << (c.Value ? *c.Value : "NULL") << " QuoteAll " << c.QuoteAll;
  }
}

TEST(TxtWriterTest, HeaderAndTrailingDelimiter) {
  test::TempFolder folder;
  TTxtWriter writer;
  writer.Delimiter = ";";
  writer.QuoteChar = "'";
  writer.WithHeader = true;
  writer.TrailingDelimiter = true;
  writer.SetWriteFieldNames({"id", "it's"});
  writer.SetFileName(folder.File("h.txt"));
  writer.BeforeWork();
  writer.BeginRecord();
  writer.SetValue(0, "1", false);
  writer.SetValue(1, "o'k", false);
  writer.Write();
  writer.AfterWork();
  // The header is quoted like the values, the quote inside "it's" is doubled, and the trailing
  // delimiter ends both lines.
  EXPECT_EQ(ReadBytes(folder.File("h.txt")), "'id';'it''s';\r\n'1';'o''k';\r\n");
}

TEST(BadFileNameTest, ATableNameBecomesOneSafeFileNameInsideItsFolder) {
  struct TNameCase {
    std::string Schema;
    std::string Table;
    std::string Name;
  };
  // 300 bytes exceeds the 255-byte name limit common to file systems, so this name must be cut.
  const std::string longTable(300, 'x');
  // Names are trimmed, ASCII letters lowercased (Ü stays), the schema joined with a dot, each
  // unsafe byte one underscore, so CR LF gives two, and a leading dot or dash replaced; # is kept.
  const TNameCase cases[] = {
      {"", "Order Details", "order details_bad.csv"},
      {"dbo", "orders", "dbo.orders_bad.csv"},
      {"sales", "orders", "sales.orders_bad.csv"},
      {" Sales ", "Orders", "sales.orders_bad.csv"},
      {"", "a/b", "a_b_bad.csv"},
      {"", "../../etc/passwd", "______etc_passwd_bad.csv"},
      {"..", "x", "___x_bad.csv"},
      {"", "a\\b", "a_b_bad.csv"},
      {"", std::string("a\0b", 3), "a_b_bad.csv"},
      {"", "a\r\nb\tc", "a__b_c_bad.csv"},
      {"", "a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h_bad.csv"},
      {"", "-rf", "_rf_bad.csv"},
      {"", ".hidden", "_hidden_bad.csv"},
      {"", "Ünïcødé表", "Ünïcødé表_bad.csv"},
      {"", "t#yyyy#", "t#yyyy#_bad.csv"},
      {"", "", "_bad.csv"},
  };
  test::TempFolder folder;
  for (const TNameCase& c : cases) {
    const std::string name = MakeBadFileName(c.Schema, c.Table);
    EXPECT_EQ(name, c.Name) << c.Schema << "." << c.Table;
    WriteBytes(folder.File(name), "x");
    EXPECT_TRUE(fs::is_regular_file(folder.File(name))) << name;
    // Each name must land directly in the folder as a regular file, so no separator or ".." in a
    // table name can lead outside it.
    EXPECT_EQ(fs::path(folder.File(name)).parent_path(), fs::path(folder.Path())) << name;
  }
  // Too long for a file system: cut, with a hash of the whole name so that
  // long names stay apart.
  const std::string cut = MakeBadFileName("", longTable);
  const std::string other = MakeBadFileName("", longTable + "y");
  // Four bytes are kept free under 255 so that the ".bak" backup name still fits.
  EXPECT_LE(cut.size() + 4, 255u) << "room for .bak";
  EXPECT_NE(cut, other);
  EXPECT_EQ(cut.substr(0, 200), longTable.substr(0, 200));
  EXPECT_TRUE(cut.ends_with("_bad.csv"));
  // Actually creating the ".bak" file shows the file system accepts that length.
  WriteBytes(folder.File(cut) + ".bak", "x");
  EXPECT_TRUE(fs::exists(folder.File(cut) + ".bak"));
  // A long name of multi-byte characters is never cut inside one.
  std::string wide = "ab";
  // "ab" plus 120 two-byte characters gives 242 bytes, more than the 240 allowed, so this name has
  // to be cut.
  for (int i = 0; i < 120; ++i) wide += "\xC3\xA9";
  const std::string wideName = MakeBadFileName("", wide);
  EXPECT_LE(wideName.size(), 240u);
  EXPECT_EQ(wideName.find("ab\xC3\xA9"), 0u);
  // IsValidUtf8 confirms the cut fell between characters and not inside one.
  EXPECT_TRUE(IsValidUtf8(wideName)) << wideName;
}

}  // namespace
}  // namespace larkspan
