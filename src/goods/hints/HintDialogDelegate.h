#pragma once

// Whoever carries a chosen hint out: the play screen. The hint dialog, its rows and the
// video-hint listener hand it the hint's number (1, 2 or 3).
class HintDialogDelegate {
public:
    virtual ~HintDialogDelegate() = default;
    virtual void hintSelected(int hint) = 0;
};
