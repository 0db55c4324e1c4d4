#pragma once

namespace larkspan {

// Makes the MySQL classes findable by name.
void RegisterMysqlDBClasses();

}  // namespace larkspan
