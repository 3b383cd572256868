// Resource paths of the embedded pictures, used until the picture set lands.
#pragma once

namespace pic {
// These paths name ordinary .ico and .png files, which need an image decoder: stored_picture()
// rejects them because they do not begin with the packed header.
inline constexpr const char* mainIcon = ":/pictures/main.ico";
inline constexpr const char* logo = ":/pictures/logo.png";
// The path contains non-ASCII characters and must match the resource name exactly, so it has to be
// read as UTF-8 when made into a QString.
inline constexpr const char* background = ":/pictures/原图修改.png";
inline constexpr const char* hub = ":/pictures/原图修改_绿点.png";
inline constexpr const char* range_750 = ":/pictures/range_750.png";
inline constexpr const char* range_1000 = ":/pictures/range_1000.png";
inline constexpr const char* range_1500 = ":/pictures/range_1500.png";
inline constexpr const char* range_3000 = ":/pictures/range_3000.png";
inline constexpr const char* lamp = ":/pictures/lamp.png";
inline constexpr const char* btn_RUN_FWD = ":/pictures/btn_RUN_FWD.png";
inline constexpr const char* btn_RUN_REV = ":/pictures/btn_RUN_REV.png";
inline constexpr const char* btn_JOG_FWD = ":/pictures/btn_JOG_FWD.png";
inline constexpr const char* btn_JOG_REV = ":/pictures/btn_JOG_REV.png";
inline constexpr const char* btn_STOP = ":/pictures/btn_STOP.png";
inline constexpr const char* btn_COAST_STOP = ":/pictures/btn_COAST_STOP.png";
inline constexpr const char* btn_RESET = ":/pictures/btn_RESET.png";
// A separate picture from btn_RESET, with a path that differs in letter case as well as in the
// digit; resource paths are case-sensitive.
inline constexpr const char* btn_Reset2 = ":/pictures/btn_Reset2.png";
inline constexpr const char* btn_Upload = ":/pictures/btn_Upload.png";
inline constexpr const char* btn_Download = ":/pictures/btn_Download.png";
inline constexpr const char* btn_Save = ":/pictures/btn_Save.png";
inline constexpr const char* btn_NULL = ":/pictures/btn_NULL.png";
} // namespace pic
