#pragma once

namespace larkspan {

// Makes the SQL Server schema classes (the table creator) findable by name.
void RegisterMsSqlSchemaClasses();

}  // namespace larkspan
