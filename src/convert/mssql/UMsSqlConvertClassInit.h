#pragma once

namespace larkspan {

// Makes the SQL Server conversion classes findable by name.
void RegisterMsSqlConvertClasses();

}  // namespace larkspan
