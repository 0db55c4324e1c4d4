#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace larkspan::ui::test {

// Test classes register themselves so one binary runs several of them.
using TTestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<TTestFactory>& RegisteredTests();

template <class Test>
struct TRegisterTest {
  TRegisterTest() {
    RegisteredTests().push_back([] { return std::make_unique<Test>(); });
  }
};

}  // namespace larkspan::ui::test

#define LARKSPAN_UI_TEST(Class) static const larkspan::ui::test::TRegisterTest<Class> registered##Class
