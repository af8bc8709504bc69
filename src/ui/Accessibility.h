#pragma once

class QWidget;

namespace halyx::Accessibility {

// Makes the views the client draws itself visible to screen readers and automation: the window
// picker as a list of its rows (names, the shown row selected, tiles checked, unseen text in the
// description) and a transcript as a list of its lines as text. Runs once.
void install();

// Gives every button and field under root that has no accessible name one: its tooltip, its
// placeholder text, or the text of the label that names it in its layout.
void nameUnnamed(QWidget *root);

} // namespace halyx::Accessibility
