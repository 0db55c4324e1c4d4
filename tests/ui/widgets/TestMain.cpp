/*
 * Runs every test class registered through LARKSPAN_UI_TEST in one binary under a single
 * QApplication.
 */
#include <QApplication>
#include <QTest>

#include "TestMain.h"

namespace larkspan::ui::test {

std::vector<TTestFactory>& RegisteredTests() {
  static std::vector<TTestFactory> tests;
  return tests;
}

}  // namespace larkspan::ui::test

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int failed = 0;
  for (const auto& factory : larkspan::ui::test::RegisteredTests()) {
    const std::unique_ptr<QObject> test = factory();
    failed += QTest::qExec(test.get(), argc, argv);
  }
  // qExec returns a failure count for each class, and the sum becomes an exit code of 0 or 1.
  return failed == 0 ? 0 : 1;
}
