// Resource paths of the pictures compiled into the tool (src/ui/0IconRes.qrc), each loaded
// with stored_picture() (ui/picture_pack.h). The pictures are drawn by tools/gen_pictures and
// committed under src/ui/pictures as PNG files (the icon as an icon file) and packed beside them.
// Sizes in pixels; button pictures are strips of three equal frames side by side:
// normal, mouse-over, pressed.
#pragma once

// Application and main window icon: one 128x128 image with alpha (packed from icon.ico).
inline constexpr const char* mainIconBytes = ":/pictures/icon.zpix";
// Maker's logo in the window header: 226x40 with alpha, the size it is shown at.
inline constexpr const char* logoBytes = ":/pictures/logo.zpix";

// Control page background (原图修改Bytes): 1232x576 with alpha, placed at (30, 30).
inline constexpr const char* backgroundBytes = ":/pictures/background.zpix";
// Hub of the speed dial (原图修改_绿点Bytes): 46x46 with alpha, placed at (597, 217).
inline constexpr const char* hubBytes = ":/pictures/hub.zpix";
// Scale rings of the speed dial, one per range: 256x254 with alpha, placed at (491, 109).
inline constexpr const char* range_750Bytes = ":/pictures/range_750.zpix";
inline constexpr const char* range_1000Bytes = ":/pictures/range_1000.zpix";
inline constexpr const char* range_1500Bytes = ":/pictures/range_1500.zpix";
inline constexpr const char* range_3000Bytes = ":/pictures/range_3000.zpix";
// A lit status lamp: 37x36 without alpha.
inline constexpr const char* lampBytes = ":/pictures/lamp.zpix";
// The lit fault lamp (ERR), red so that a fault reads as one at a glance: 37x36 without alpha.
inline constexpr const char* lampErrBytes = ":/pictures/lamp_err.zpix";

// Command buttons of the control page: 399x34 with alpha, three frames of 133x34.
inline constexpr const char* btn_RUN_FWDBytes = ":/pictures/btn_RUN_FWD.zpix";
inline constexpr const char* btn_RUN_REVBytes = ":/pictures/btn_RUN_REV.zpix";
inline constexpr const char* btn_JOG_FWDBytes = ":/pictures/btn_JOG_FWD.zpix";
inline constexpr const char* btn_JOG_REVBytes = ":/pictures/btn_JOG_REV.zpix";
inline constexpr const char* btn_STOPBytes = ":/pictures/btn_STOP.zpix";
inline constexpr const char* btn_COAST_STOPBytes = ":/pictures/btn_COAST_STOP.zpix";
inline constexpr const char* btn_RESETBytes = ":/pictures/btn_RESET.zpix";
// Button without a word, for unknown button names: 399x34, three frames of 133x34.
inline constexpr const char* btn_NULLBytes = ":/pictures/btn_NULL.zpix";

// Parameter page buttons: 360x29 with alpha, three frames of 120x29.
inline constexpr const char* btn_Reset2Bytes = ":/pictures/btn_Reset2.zpix";
inline constexpr const char* btn_UploadBytes = ":/pictures/btn_Upload.zpix";
inline constexpr const char* btn_DownloadBytes = ":/pictures/btn_Download.zpix";
inline constexpr const char* btn_SaveBytes = ":/pictures/btn_Save.zpix";

// Side bar of the parameter page (二页侧边栏Bytes): 300x562 with alpha.
inline constexpr const char* sidebarBytes = ":/pictures/sidebar.zpix";
// Row state images of the parameter list (展开符Bytes): 48x16 with alpha, three
// 16x16 frames: plus box (collapsed group), minus box (expanded group), blank (transparent,
// so that a selected row shows its own colour there).
inline constexpr const char* expandStatesBytes = ":/pictures/expand_states.zpix";
