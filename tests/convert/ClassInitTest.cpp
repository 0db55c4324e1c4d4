/*
 * Registers the convert classes of both dialects, then creates each dialect's date format parser
 * by the qualified name GetKindClassName builds from a kind and a base name, and checks that each
 * translates a user date format into its own dialect's syntax.
 */
#include <gtest/gtest.h>

#include "convert/mssql/UMsSqlConvertClassInit.h"
#include "convert/mysql/UMysqlConvertClassInit.h"
#include "core/URttiUtil.h"
#include "parse/UDateFormatParser.h"

namespace larkspan {
namespace {

TEST(DateFormatParserRegistry, DialectParsersAreFoundByName) {
  RegisterMysqlConvertClasses();
  RegisterMsSqlConvertClasses();
  auto mysql = TRttiUtil::CreateObjectOf<TDateFormatParser>(GetKindClassName("Mysql", "DateFormatParser"),
                                                            "TDateFormatParser");
  EXPECT_EQ(mysql->ClassName(), "TMysqlDateFormatParser");
  // Day, month and four-digit year become MySQL's %d, %m and %Y.
  EXPECT_EQ(mysql->ToDBFormat("dd/mm/yyyy"), "%d/%m/%Y");
  auto mssql = TRttiUtil::CreateObjectOf<TDateFormatParser>(GetKindClassName("MsSql", "DateFormatParser"),
                                                            "TDateFormatParser");
  EXPECT_EQ(mssql->ClassName(), "TMsSqlDateFormatParser");
  // The 24-hour marker is dropped and the fraction "fff" becomes "nnn".
  EXPECT_EQ(mssql->ToDBFormat("hh24:mi:ss.fff"), "hh:mi:ss.nnn");
  // The qualified name joins the unit name and the class name with a dot.
  EXPECT_EQ(GetKindClassName("Mysql", "DateFormatParser"), "UMysqlDateFormatParser.TMysqlDateFormatParser");
}

}  // namespace
}  // namespace larkspan
