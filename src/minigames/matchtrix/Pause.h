#pragma once

// A pause count for the arcade game widgets: several reasons may pause at once, and the game
// runs again only when each has let go. The hooks hear the first pause and the last release.
class Pause {
public:
    virtual ~Pause() = default;

    // On adds one, off takes one away, never below 0.
    void setPaused(bool on);
    bool isPaused() const { return m_pauseCount > 0; }
    int getPauseCount() const { return m_pauseCount; }

protected:
    virtual void resumed() { }
    virtual void paused() { }

private:
    int m_pauseCount = 0;
};
