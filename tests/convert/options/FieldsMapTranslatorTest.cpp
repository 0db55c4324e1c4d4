/*
 * Tests TFieldsMapStringTranslator, which reads and writes one text that sets both the source's
 * selected columns and the destination's write fields. An entry is include flag;source
 * column;field;date format;key flag, and entries are joined by |. A leading | marks the escaped
 * form, in which ; and | inside names appear as {<semicolon>} and {<bar>}. SetUp builds fm_src on
 * the source and fm_dest on the target, refreshes both options and binds the translator to them,
 * so the texts are checked against real columns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ErrorMessage.h"
#include "common/TestSourceSide.h"
#include "common/TestTargetSide.h"
#include "convert/options/UFieldsMapStringTranslator.h"
#include "convert/options/UTableDestOptions.h"
#include "convert/options/UTableSourceOptions.h"

// Field map texts between a stand-in source table and a MariaDB table.
namespace larkspan {

// Lets gtest print a TStringList as {a | b} when an expectation fails.
inline void PrintTo(const TStringList& list, std::ostream* os) { *os << "{" << list.Join(" | ") << "}"; }

namespace {

using test::Message;

class FieldsMapTranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_.Exec("if object_id('fm_src') is not null drop table fm_src");
    // The last column's name holds both separators, so any text that lists it must use the escaped
    // form.
    source_.Exec("create table fm_src (id int, notes nvarchar(10), born datetime, [a;b|c] int)");
    target_.Exec("drop table if exists fm_dest");
    target_.Exec("create table fm_dest (id int, birth_date datetime, `x;y|z` int, note varchar(10))");
    sourceOptions_.SetSchema("dbo");
    sourceOptions_.SetItemName("fm_src");
    sourceOptions_.Refresh();
    destOptions_.SetSchema(target_.Database());
    destOptions_.TableOptions().Table = "fm_dest";
    // RefreshTable loads the destination columns; date formats are kept or dropped according to
    // their types.
    destOptions_.RefreshTable();
    // The translator holds both options. They are members declared before it, so they outlive it.
    translator_.SetOptions(&sourceOptions_, &destOptions_);
  }

  // position:name of each selected column.
  TStringList Selection() const {
    TStringList selection;
    // Positions are source column indexes, so an excluded entry leaves a gap, such as 0 and 2.
    for (int i = 0; i < sourceOptions_.SelectedColumnCount(); ++i) {
      selection.Add(sourceOptions_.SelectedColumns[static_cast<std::size_t>(i)] + ":" +
                    sourceOptions_.SelectedColumnNames[static_cast<std::size_t>(i)]);
    }
    return selection;
  }
  // field;date format;key flag of each destination field.
  TStringList Fields() const {
    TStringList fields;
    for (int i = 0; i < destOptions_.FieldCount(); ++i) {
      fields.Add(destOptions_.GetFieldName(i) + ";" + destOptions_.GetFieldDateFormat(i) + ";" +
                 (destOptions_.IsFieldFlagged(i) ? "key" : ""));
    }
    return fields;
  }

  test::TestSourceSide source_;
  test::TestTargetSide target_;
  TTableSourceOptions sourceOptions_;
  TTableDestOptions destOptions_;
  TFieldsMapStringTranslator translator_;
};

TEST_F(FieldsMapTranslatorTest, TextsGiveTheColumnChoiceAndTheFields) {
  struct Case {
    const char* text;
    TStringList selection;
    TStringList fields;
  };
  // An entry's position is its index among all entries, so born is column 2 even though notes is
  // excluded. A date format on a non-date field is dropped, as with yyyy on id in the third case.
  const Case cases[] = {
      // Three pieces: no date format, no key flag.
      {"-1;id;id", {"0:id"}, {"id;;"}},
      // An excluded entry keeps its position for the entries after it.
      {"-1;id;id;;0|0;notes;;;0|-1;born;birth_date;yyyy-mm-dd;-1",
       {"0:id", "2:born"},
       {"id;;", "birth_date;yyyy-mm-dd;key"}},
      // A date format is kept for date columns only; flags as words.
      {"True;id;id;yyyy;FALSE|false;notes;;;0|0;born;;;0|1;a;note;;true", {"0:id", "3:a"}, {"id;;", "note;;key"}},
      // Names holding the separators, in the escaped form.
      {"|-1;id;id;;0|0;notes;;;0|0;born;;;0|-1;a{<semicolon>}b{<bar>}c;x{<semicolon>}y{<bar>}z;;0",
       {"0:id", "3:a;b|c"},
       {"id;;", "x;y|z;;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each FromText replaces the selection and the fields, so the cases do not add up.
    translator_.FromText(c.text);
    EXPECT_EQ(Selection(), c.selection);
    EXPECT_EQ(Fields(), c.fields);
  }
}

// The source has a column named a;b|c, so every text is in the escaped
// form.
TEST_F(FieldsMapTranslatorTest, ToTextAndFromTextRoundTrip) {
  // Both texts list every source column, so ToText reproduces them exactly; excluded columns
  // appear with flag 0 and an empty field.
  const std::string texts[] = {
      "|-1;id;id;;0|0;notes;;;0|-1;born;birth_date;yyyy-mm-dd;-1|0;a{<semicolon>}b{<bar>}c;;;0",
      "|0;id;;;0|-1;notes;note;;0|0;born;;;0|-1;a{<semicolon>}b{<bar>}c;x{<semicolon>}y{<bar>}z;;0",
  };
  for (const std::string& text : texts) {
    translator_.FromText(text);
    const TStringList selection = Selection();
    const TStringList fields = Fields();
    EXPECT_EQ(translator_.ToText(), text);
    // Reading back what ToText wrote must restore the same selection and fields.
    translator_.FromText(translator_.ToText());
    EXPECT_EQ(Selection(), selection);
    EXPECT_EQ(Fields(), fields);
  }
}

// A new table's fields, one per source column, after a partial choice.
TEST_F(FieldsMapTranslatorTest, FieldsOfANewTableFollowTheSourceColumns) {
  target_.Exec("drop table if exists fm_copy");
  target_.Exec("create table fm_copy (id int, notes varchar(10), born datetime, `a;b|c` int)");
  destOptions_.TableOptions().Table = "fm_copy";
  destOptions_.RefreshTable();
  // Only the selected id and born get a field in the text; born, a datetime, carries auto detect.
  sourceOptions_.AddSelectedColumn(0, "id");
  sourceOptions_.AddSelectedColumn(2, "born");
  destOptions_.AddAllFields();
  EXPECT_EQ(translator_.ToText(),
            "|-1;id;id;;0|0;notes;;;0|-1;born;born;auto detect;0|0;a{<semicolon>}b{<bar>}c;;;0");
}

TEST_F(FieldsMapTranslatorTest, TextsThatAreNoMapFail) {
  // Flags must read as booleans. An empty text is one entry with an empty flag, so it fails the
  // same way, and two parts are too few.
  const std::pair<const char*, const char*> cases[] = {
      {"x;id;id", "'x' is not a valid boolean value"},
      {"-1;id;id;;maybe", "'maybe' is not a valid boolean value"},
      {"", "'' is not a valid boolean value"},
      {"-1;id", "Field map entry 1 has fewer than three parts: include;source column;field"},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(Message([&] { translator_.FromText(text); }), message);
  EXPECT_EQ(Message([&] { translator_.FromText("-1;id;id|x;notes;note"); }), "'x' is not a valid boolean value");
  EXPECT_EQ(Selection(), TStringList{"0:id"}) << "cleared up to the failing entry";
  destOptions_.ClearFields();
  // With the write fields cleared, ToText cannot find the field for the first included entry and
  // names field 1.
  EXPECT_NE(Message([&] { translator_.ToText(); }).find("no write field 1"), std::string::npos);
}

}  // namespace
}  // namespace larkspan
