/*
 * Exercises TMyIniFile and TIniFileUpdate on real files in a temporary folder: each test lays down
 * raw bytes with test::WriteBytes, reads or writes through one or more TMyIniFile objects, and
 * checks the values or the exact bytes on disk with test::ReadBytes. The reads follow Windows
 * profile files: names ignore letter case, values are trimmed and lose one matching pair of
 * quotes, and the first section or key of a name wins. Writes rewrite the file in place with CRLF
 * lines in UTF-8, keeping other lines and their order. Values with line breaks or longer than
 * MaxValueLength are refused. Reads always go to the file as it is on disk, so several objects on
 * one file see each other's writes, while a TIniFileUpdate holds writes back until Commit.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/FileBytes.h"
#include "common/FileReplacements.h"
#include "common/TempFolder.h"
#include "platform/IniFile.h"

namespace larkspan {
namespace {

class IniFileTest : public ::testing::Test {
protected:
  test::TempFolder folder_;
  // folder_ is declared above file_, so it is built first and File() can already be called here;
  // swapping the two members would call it on an unbuilt folder.
  std::string file_ = folder_.File("session.uld");
};

// One lookup of the read table; "<default>" as the expected value means the key must not be found.
struct ReadCase {
  const char* section;
  const char* key;
  const char* expected;
};

TEST_F(IniFileTest, ReadsLikeWindowsProfileFiles) {
  // The file mixes CRLF with one bare LF line and has a line without '='. "[ load ]" is a second
  // copy of Load, since its name matches once trimmed and compared without case.
  test::WriteBytes(file_,
             "; leading comment\r\n"
             "[Load]\r\n"
             "  SourceTable  =  dbo.Orders  \r\n"
             "Quoted=\"  padded  \"\r\n"
             "Single='x'\r\n"
             "Mismatched=\"x'\r\n"
             "Inner=a \"b\" c\r\n"
             "Empty=\r\n"
             "Equals=a=b\r\n"
             "Dup=first\r\n"
             "dup=second\r\n"
             "no equals sign here\n"
             "[ load ]\r\n"
             "OnlyInSecondCopy=1\r\n"
             "[Other]\r\n"
             "SourceTable=other\r\n");
  TMyIniFile ini(file_);
  const ReadCase cases[] = {
      {"Load", "SourceTable", "dbo.Orders"},
      {"LOAD", "sourcetable", "dbo.Orders"},      // names ignore letter case
      {"Load", "Quoted", "  padded  "},            // quotes stripped after trimming
      {"Load", "Single", "x"},
      {"Load", "Mismatched", "\"x'"},             // only a matching pair is stripped
      {"Load", "Inner", "a \"b\" c"},
      {"Load", "Empty", ""},
      {"Load", "Equals", "a=b"},
      {"Load", "Dup", "first"},                   // first occurrence wins
      {"Load", "OnlyInSecondCopy", "<default>"},  // so does the first section
      {"Other", "SourceTable", "other"},
      {"Load", "Missing", "<default>"},
      {"Missing", "SourceTable", "<default>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected)
        << c.section << "/" << c.key;
  }
  // Section and key lookups ignore letter case, as the reads do.
  EXPECT_TRUE(ini.SectionExists("other"));
  EXPECT_TRUE(ini.ValueExists("load", "EMPTY"));
  // A line without '=' is not a key.
  EXPECT_FALSE(ini.ValueExists("Load", "no equals sign here"));
  // Each section is listed once, in file order, under the spelling of its first header, so "[ load
  // ]" adds no entry.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Load", "Other"}));
  // Keys keep file order and their first spelling; "dup=second" is not listed again, and the line
  // without '=' is skipped.
  EXPECT_EQ(ini.ReadSection("Load"),
            (std::vector<std::string>{"SourceTable", "Quoted", "Single", "Mismatched", "Inner",
                                      "Empty", "Equals", "Dup"}));
}

TEST_F(IniFileTest, IntegersAndBooleans) {
  // C is hexadecimal, so 0x1F reads as 31. Trailing letters (D) and an empty value (E) give the
  // default rather than a partial number.
  test::WriteBytes(file_, "[S]\nA=42\nB=-7\nC=0x1F\nD=12abc\nE=\nF=1\nG=0\nH=yes\n");
  TMyIniFile ini(file_);
  EXPECT_EQ(ini.ReadInteger("S", "A", 5), 42);
  EXPECT_EQ(ini.ReadInteger("S", "B", 5), -7);
  EXPECT_EQ(ini.ReadInteger("S", "C", 5), 31);
  EXPECT_EQ(ini.ReadInteger("S", "D", 5), 5);
  EXPECT_EQ(ini.ReadInteger("S", "E", 5), 5);
  EXPECT_TRUE(ini.ReadBool("S", "F", false));
  EXPECT_FALSE(ini.ReadBool("S", "G", true));
  // Booleans are read as integers, so "yes" falls back to the default, whichever it is.
  EXPECT_TRUE(ini.ReadBool("S", "H", true));  // unreadable: the default
  EXPECT_FALSE(ini.ReadBool("S", "Missing", false));
}

// On output every line ends in CRLF. "A = 1" becomes "a=one", taking the key's spelling from the
// write and losing the spaces. C goes after B, ahead of the blank line, and the new TargetDB
// section is set off by a blank line.
TEST_F(IniFileTest, WritesInPlaceKeepingOtherLinesAndTheirOrder) {
  test::WriteBytes(file_,
             "; keep this comment\n"
             "[Load]\n"
             "A = 1\n"
             "B=2\n"
             "\n"
             "[SourceDB]\n"
             "Server=x\n");
  TMyIniFile ini(file_);
  ini.WriteString("load", "a", "one");      // updated in place, key as given
  ini.WriteString("Load", "C", "3");        // appended after the section's last line
  ini.WriteInteger("SourceDB", "Port", 1433);
  ini.WriteBool("TargetDB", "UseSSH", true);  // new section at the end
  EXPECT_EQ(test::ReadBytes(file_),
            "; keep this comment\r\n"
            "[Load]\r\n"
            "a=one\r\n"
            "B=2\r\n"
            "C=3\r\n"
            "\r\n"
            "[SourceDB]\r\n"
            "Server=x\r\n"
            "Port=1433\r\n"
            "\r\n"
            "[TargetDB]\r\n"
            "UseSSH=1\r\n");
  // Deletes go to disk at once, so a fresh object sees them.
  ini.DeleteKey("Load", "B");
  ini.EraseSection("SourceDB");
  TMyIniFile reread(file_);
  EXPECT_EQ(reread.ReadSection("Load"), (std::vector<std::string>{"a", "C"}));
  EXPECT_FALSE(reread.SectionExists("SourceDB"));
  EXPECT_EQ(reread.ReadString("TargetDB", "UseSSH", ""), "1");
}

// A missing file reads every value as the default and is created by the first write.
TEST_F(IniFileTest, CreatesAMissingFile) {
  TMyIniFile ini(file_);
  EXPECT_EQ(ini.ReadString("Load", "X", "d"), "d");
  ini.WriteString("Load", "X", "v");
  EXPECT_EQ(test::ReadBytes(file_), "[Load]\r\nX=v\r\n");
}

TEST_F(IniFileTest, RefusesALineBreakInsteadOfCorruptingTheFile) {
  TMyIniFile ini(file_);
  ini.WriteString("Load", "SQL", "select 1");
  // The value would add a line "Injected=1" to the file, so the write throws and the earlier value
  // stays.
  EXPECT_THROW(ini.WriteString("Load", "SQL", "select 1\r\nInjected=1"), std::invalid_argument);
  EXPECT_EQ(ini.ReadString("Load", "SQL", ""), "select 1");
  EXPECT_FALSE(ini.ValueExists("Load", "Injected"));
}

// The reader exists before the write and still sees it, so values are not cached when an object is
// built.
TEST_F(IniFileTest, SeesChangesMadeThroughAnotherObject) {
  TMyIniFile reader(file_);
  EXPECT_EQ(reader.ReadString("S", "K", "none"), "none");
  TMyIniFile(file_).WriteString("S", "K", "written elsewhere");
  EXPECT_EQ(reader.ReadString("S", "K", "none"), "written elsewhere");
}

// "é" is two bytes in UTF-8, so a limit counted in bytes would keep only half as many characters
// and could split one.
TEST_F(IniFileTest, LongValuesUpTo307200CharactersCutBeyond) {
  // Multi-byte characters, so a byte cut would show.
  std::string exact;
  for (std::size_t i = 0; i < TMyIniFile::MaxValueLength; ++i) exact += "é";
  const std::string over = exact + "éééé";
  TMyIniFile ini(file_);
  ini.WriteString("Load", "Exact", exact);
  EXPECT_EQ(ini.ReadString("Load", "Exact", ""), exact);
  // Writing more than the reader keeps would lose the tail: refused.
  EXPECT_THROW(ini.WriteString("Load", "Over", over), std::invalid_argument);
  // A file written elsewhere with a longer value reads cut, as Windows does.
  test::WriteBytes(file_, "[Load]\r\nOver=" + over + "\r\n");
  // A longer value already in the file reads as its first MaxValueLength characters.
  EXPECT_EQ(TMyIniFile(file_).ReadString("Load", "Over", ""), exact);
}

TEST_F(IniFileTest, EveryWrittenValueReadsBackExactly) {
  // Each value has quotes or outer spaces that the reader would strip, for example " secret "
  // trimmed to "secret". The writer must store them so that trimming and quote stripping give the
  // exact value back.
  const char* values[] = {"'abc'", " secret ", "\"x\" = 'y' or \"z\"", "\"", "  ", "a \"b\" c", ""};
  TMyIniFile ini(file_);
  for (const char* value : values) {
    ini.WriteString("S", "K", value);
    EXPECT_EQ(TMyIniFile(file_).ReadString("S", "K", "<none>"), value) << "[" << value << "]";
  }
}

// a and b write the same file in turn. If a wrote k2 from a stale copy, it would put back its own
// old k1.
TEST_F(IniFileTest, ASecondWriterSKeysAreNotLost) {
  TMyIniFile a(file_), b(file_);
  a.WriteString("S", "k1", "aaaa");
  EXPECT_EQ(a.ReadString("S", "k1", ""), "aaaa");
  for (int i = 0; i < 50; ++i) {
    // Same size, same second: only the content tells the change.
    b.WriteString("S", "k1", i % 2 ? "aaaa" : "bbbb");
    a.WriteString("S", "k2", std::to_string(i));
    // A fresh object checks that b's k1 survived a's write of k2.
    EXPECT_EQ(TMyIniFile(file_).ReadString("S", "k1", ""), i % 2 ? "aaaa" : "bbbb") << i;
  }
}

// Many keys saved in one update reach the file in one replacement, and a
// second writer's keys written meanwhile are kept.
TEST_F(IniFileTest, AnUpdateWritesManyKeysAtOnce) {
  test::WriteBytes(file_, "[Load]\r\nKept=1\r\n");
  // replacements counts how often file_ is replaced, so the number of disk writes can be seen.
  test::FileReplacements replacements(file_);
  TMyIniFile ini(file_);
  TIniFileUpdate update(ini);
  for (int i = 0; i < 200; ++i) ini.WriteInteger("Load", "K" + std::to_string(i), i);
  ini.DeleteKey("Load", "K7");
  ini.WriteString("Other", "A", "a");
  // None of the 202 writes and deletes has reached the file yet.
  EXPECT_EQ(replacements.Count(), 0);
  // Reads during an open update do not see its pending writes.
  EXPECT_FALSE(ini.ValueExists("Load", "K0")) << "reads see the file as it is on disk";
  // Another object's write goes to disk at once, and the later Commit must keep it.
  TMyIniFile(file_).WriteString("Load", "Elsewhere", "x");
  EXPECT_EQ(replacements.Count(), 1);
  update.Commit();
  EXPECT_EQ(replacements.Count(), 1);
  const TMyIniFile reread(file_);
  // Load holds Kept, Elsewhere and K0 to K199 without K7: 1 + 1 + 199 = 201 keys.
  EXPECT_EQ(reread.ReadSection("Load").size(), 1u + 1u + 199u);
  EXPECT_EQ(reread.ReadString("Load", "K199", ""), "199");
  EXPECT_FALSE(reread.ValueExists("Load", "K7"));
  EXPECT_EQ(reread.ReadString("Load", "Elsewhere", ""), "x");
  EXPECT_EQ(reread.ReadString("Other", "A", ""), "a");
}

TEST_F(IniFileTest, AnUpdateLeftWithoutCommitWritesNothing) {
  test::WriteBytes(file_, "[Load]\r\nA=1\r\n");
  try {
    TMyIniFile ini(file_);
    TIniFileUpdate update(ini);
    ini.WriteString("Load", "A", "2");
    // This write throws before Commit, so the update is destroyed uncommitted and A=2 is dropped
    // as well.
    ini.WriteString("Load", "B", "bad\nvalue");
    update.Commit();
    ADD_FAILURE() << "a value with a line break was written";
  } catch (const std::invalid_argument&) {
  }
  // The file keeps its bytes exactly.
  EXPECT_EQ(test::ReadBytes(file_), "[Load]\r\nA=1\r\n");
  TMyIniFile ini(file_);
  // Once the update is gone, each write goes to disk at once again.
  ini.WriteString("Load", "A", "3");  // the object writes at once again
  EXPECT_EQ(TMyIniFile(file_).ReadString("Load", "A", ""), "3");
}

// The first bytes choose the encoding: FF FE for UTF-16LE and EF BB BF for UTF-8. A file without
// either is read as UTF-8, and a line that is not valid UTF-8 is read as Windows-1252 on its own.
TEST_F(IniFileTest, ReadsUtf16LeAndUtf8BomAndWindows1252Files) {
  struct EncodingCase {
    const char* name;
    std::string bytes;
  };
  // "[Load]\r\nName=Grüße € Ž\r\n" in each encoding.
  std::string utf16 = "\xFF\xFE";
  // Each UTF-16 unit is stored low byte first; every character here is in the BMP, so each needs
  // one unit.
  for (char16_t unit : std::u16string(u"[Load]\r\nName=Grüße € Ž\r\n")) {
    utf16.push_back(static_cast<char>(unit & 0xFF));
    utf16.push_back(static_cast<char>(unit >> 8));
  }
  const EncodingCase cases[] = {
      {"utf-16le", utf16},
      {"utf-8 bom", "\xEF\xBB\xBF[Load]\r\nName=Grüße € Ž\r\n"},
      {"utf-8", "[Load]\r\nName=Grüße € Ž\r\n"},
      {"windows-1252", "[Load]\r\nName=Gr\xFC\xDF" "e \x80 \x8E\r\n"},
      // One line of another encoding spoils only itself.
      {"utf-8 with a windows-1252 line", "[Load]\r\nStray=caf\xE9\r\nName=Grüße € Ž\r\n"},
      {"utf-8 bom with a windows-1252 line",
       "\xEF\xBB\xBF[Load]\r\nName=Grüße € Ž\r\nStray=caf\xE9\n"},
  };
  for (const auto& c : cases) {
    test::WriteBytes(file_, c.bytes);
    TMyIniFile ini(file_);
    EXPECT_EQ(ini.ReadString("Load", "Name", ""), "Grüße € Ž") << c.name;
    // Only the mixed cases have a Stray line; where it exists, its Windows-1252 byte must decode
    // as é.
    if (ini.ValueExists("Load", "Stray")) {
      EXPECT_EQ(ini.ReadString("Load", "Stray", ""), "café") << c.name;
    }
  }
}

// The next write stores every line in UTF-8; the good lines keep their bytes.
TEST_F(IniFileTest, RewritingAMixedFileKeepsItsGoodLines) {
  test::WriteBytes(file_, "[Load]\r\nName=Grüße\r\nStray=caf\xE9\r\n");
  TMyIniFile(file_).WriteString("Load", "New", "ü");
  // Stray's Windows-1252 byte is now stored as UTF-8, and the UTF-8 lines keep their bytes.
  EXPECT_EQ(test::ReadBytes(file_), "[Load]\r\nName=Grüße\r\nStray=café\r\nNew=ü\r\n");
}

TEST_F(IniFileTest, RewritesAUtf16FileAsUtf8KeepingItsContent) {
  std::string utf16 = "\xFF\xFE";
  for (char16_t unit : std::u16string(u"[Load]\r\nName=Größe\r\n")) {
    utf16.push_back(static_cast<char>(unit & 0xFF));
    utf16.push_back(static_cast<char>(unit >> 8));
  }
  test::WriteBytes(file_, utf16);
  TMyIniFile ini(file_);
  ini.WriteString("Load", "Other", "ä");
  // The file is written back as UTF-8 without a BOM, keeping Name.
  EXPECT_EQ(test::ReadBytes(file_), "[Load]\r\nName=Größe\r\nOther=ä\r\n");
}

}  // namespace
}  // namespace larkspan
