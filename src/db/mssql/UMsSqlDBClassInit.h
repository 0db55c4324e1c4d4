#pragma once

namespace larkspan {

// Makes the SQL Server classes findable by name.
void RegisterMsSqlDBClasses();

}  // namespace larkspan
