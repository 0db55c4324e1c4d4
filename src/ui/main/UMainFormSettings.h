#pragma once

namespace larkspan {

// The maker's endpoints the Help menu and error messages point at.
inline constexpr const char* kHomePage = "https://www.tavorin.example/larkspan";
inline constexpr const char* kSupportEmail = "support@tavorin.example";

}  // namespace larkspan
