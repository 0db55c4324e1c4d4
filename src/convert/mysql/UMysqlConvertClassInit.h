#pragma once

namespace larkspan {

// Makes the MySQL conversion classes findable by name.
void RegisterMysqlConvertClasses();

}  // namespace larkspan
