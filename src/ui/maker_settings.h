// The maker's details shown in the main window's header. Settings of this build, kept in
// one place: the web page opened from the logo and the company line beside it.
#pragma once

namespace maker {
inline constexpr const char* kWebAddress = "https://www.orvello-drives.example/";
inline constexpr const char* kCompanyLine = "奥维洛电气传动有限公司";
} // namespace maker
