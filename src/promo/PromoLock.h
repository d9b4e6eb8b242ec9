#pragma once

class PromoManager;

// One lock of the installed promotion manager, held by a promo on screen so that no new answer
// frees the records it shows. Taken and released at most once each; a lock still held goes
// with its owner.
class PromoLock {
public:
    PromoLock() = default;
    ~PromoLock() { release(); }
    PromoLock(const PromoLock&) = delete;
    PromoLock& operator=(const PromoLock&) = delete;

    // Locks the installed manager unless this lock is held already; nothing without a manager.
    void take();
    // Unlocks what take() locked; nothing when nothing is held or that manager has gone.
    void release();
    bool isHeld() const { return m_manager != nullptr; }

private:
    PromoManager* m_manager = nullptr;
};
