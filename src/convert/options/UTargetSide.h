#pragma once

#include <string_view>

namespace larkspan {

class TDBConvertObjectFactory;
class TDBObjectFactory;

// The target database side the application published: its object factory
// (connection, dictionary) and its convert factory (writers). Each fails
// with "<user>: the target database is not set up" when nothing was
// published.
TDBObjectFactory& RequireTargetDBObjectFactory(std::string_view user);
TDBConvertObjectFactory& RequireTargetConvertObjectFactory(std::string_view user);

}  // namespace larkspan
