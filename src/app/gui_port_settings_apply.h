// Putting the port dialog's choice into effect: the one sequence that changes the serial
// settings, the active catalogue and the connection, and brings every page in line with them.
#pragma once

struct PortSettingsChoice;
class QTextEdit;
struct Session;

// Under the session's lock: the settings and the chosen model (an unknown name leaves the
// active catalogue as it was). Then the model caption in the header box `model_caption`, the
// control page and the parameter list rebuilt for a new drive, and the connection replaced on a
// worker thread. The control page, the list view, the connection switch and the poller work on
// the window's session (process_session()), so the window hands the apply step that one.
void apply_port_settings(Session& session, const PortSettingsChoice& choice, QTextEdit* model_caption);
