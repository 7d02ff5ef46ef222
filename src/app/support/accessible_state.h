#pragma once
// The enabled state of Qt Quick items for assistive technology.
//
// Qt 6.4's accessible Quick item reports visibility, focus and what the
// `Accessible` attached properties say, but never `disabled`: a greyed button
// sounds exactly like one that works. `installAccessibleStates()` puts a thin
// interface in front of every accessible Quick item that adds `disabled` while
// the item is not enabled (its own or an ancestor's `enabled: false`) and tells
// listeners when that changes; everything else is answered by Qt's own
// interface.

namespace tarnel::app {

/// Installs the interface factory; call after the application object exists
/// and before any window is made (interfaces made earlier stay Qt's own).
/// Calling it again does nothing.
void installAccessibleStates();

}  // namespace tarnel::app
