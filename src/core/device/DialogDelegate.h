#pragma once

class Dialog;

// Told when a dialog it was queued with is shown and when it closes, with the small
// unsigned tag the caller chose. Both callbacks do nothing by default.
class DialogDelegate {
public:
    virtual ~DialogDelegate() = default;

    virtual void dialogShown(Dialog* dialog, unsigned tag) { }
    virtual void dialogClosed(Dialog* dialog, unsigned tag) { }
};
