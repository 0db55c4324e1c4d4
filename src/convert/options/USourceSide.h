#pragma once

#include <string_view>

namespace larkspan {

class TDBConvertObjectFactory;
class TDBObjectFactory;

// The source database side the application published: its object factory
// (connection, dictionary) and its convert factory (readers). Each fails
// with "<user>: the source database is not set up" when nothing was
// published.
TDBObjectFactory& RequireSourceDBObjectFactory(std::string_view user);
TDBConvertObjectFactory& RequireSourceConvertObjectFactory(std::string_view user);

}  // namespace larkspan
