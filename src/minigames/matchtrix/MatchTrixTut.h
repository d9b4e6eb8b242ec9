#pragma once

#include "minigames/matchtrix/MatchTrixTutSequence.h"
#include "minigames/matchtrix/TutFrameRender.h"

#include <map>
#include <memory>
#include <string>

class Widget;

// The falling game's tutorial: named sequences of help frames, the one being shown and how
// far it got. A tap passes a frame; a sequence whose last frame was passed is done, and the
// done names are saved with the game. The frames' places come from anchor widgets of the
// game's layout (anchorsJson), so the layout decides where each frame points.
class MatchTrixTut {
public:
    static constexpr char kStartup[] = "startup";
    // The anchor widgets' names, also the text keys of the three frames.
    static constexpr const char* kAnchors[3] = {"MT_TUT_01", "MT_TUT_02", "MT_TUT_03"};

    MatchTrixTut() = default;
    virtual ~MatchTrixTut();
    MatchTrixTut(const MatchTrixTut&) = delete;
    MatchTrixTut& operator=(const MatchTrixTut&) = delete;

    // Deletes the sequences and the painter; the progress fields stay.
    virtual void clear();
    // Builds "startup" from a JSON object holding {"x", "y"} per anchor name (0 when absent).
    virtual void setupFromJson(const std::string& text);
    // The same at fixed places along the virtual screen's edges.
    virtual void setupDefault();
    virtual void draw();
    // Where the frames must stay, in the game's units (the visible screen); none when empty.
    void setScreen(const ofRectangle& screen) { m_screen = screen; }
    const ofRectangle& getScreen() const { return m_screen; }

    // Nothing when no sequence has the name, it is done, or a sequence is already showing.
    void startSequence(const std::string& name);
    // Whether the tap was taken (any tap while showing, unless the frame is touch-gated).
    bool onTouch(int x, int y);
    void nextStep();
    // A new game: nothing showing, no sequence done.
    void resetProgress();
    // The done names in name order, joined by the separator.
    std::string doneSequences(const std::string& separator) const;
    void markDone(const std::string& name);

    bool isActive() const { return m_active; }
    const std::string& getCurrent() const { return m_current; }
    int getStepIndex() const { return m_stepIndex; }
    const MatchTrixTutSequence* findSequence(const std::string& name) const;
    const MatchTrixTutStep* currentStep() const;
    TutFrameRender* getFrame() const { return m_frame.get(); }

    // The anchors found among the game widget's descendants, as a one-line JSON object:
    // each name with its origin in the game widget's coordinates ("x", "y", whole units).
    static std::string anchorsJson(Widget& game);

private:
    struct Place {
        float x = 0.0f;
        float y = 0.0f;
    };
    void build(const Place (&places)[3]);

    std::map<std::string, std::unique_ptr<MatchTrixTutSequence>> m_sequences;
    std::string m_current;
    int m_stepIndex = 0;
    bool m_active = false;
    std::unique_ptr<TutFrameRender> m_frame;
    ofRectangle m_screen;
};
