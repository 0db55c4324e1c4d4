#pragma once

namespace larkspan {

// Makes the MySQL schema classes (the table creator) findable by name.
void RegisterMysqlSchemaClasses();

}  // namespace larkspan
