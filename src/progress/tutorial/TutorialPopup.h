#pragma once

#include "core/geom/ofPoint.h"
#include "core/geom/ofRectangle.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TutorialArrow;
class Widget;

// The arrows of one tutorial by id: made on first use, given the layout file of their
// direction, placed next to a target widget or rectangle pointing at it, and removed all
// at once. A target can adjust the arrows that point at it with its properties
// "tut_no_show", "tutorial_file", "tutorial_direction" and "tut_offset". Embedded in its
// owner, which calls hideAll when it goes. Main thread only.
class TutorialPopup {
public:
    // Direction codes; a combined name "a_b" has the code (a << a) + b of its two parts.
    enum Direction : int {
        kUp = 4,
        kLeft = 5,
        kRight = 6,
        kDown = 7,
        kUpLeft = 69,
        kUpRight = 70,
        kLeftUp = 164,
        kLeftDown = 167,
        kRightUp = 388,
        kRightDown = 391,
        kDownLeft = 901,
        kDownRight = 902,
    };
    static constexpr int kArrowZ = 2000;

    TutorialPopup();
    virtual ~TutorialPopup();
    TutorialPopup(const TutorialPopup&) = delete;
    TutorialPopup& operator=(const TutorialPopup&) = delete;

    // The code of a direction name; 5 (left) for a name that is not one.
    static int directionFromName(const std::string& name);
    // The layout file of a direction; the up file for an unknown code.
    static const std::string& defaultFile(int direction);
    // The twelve default files, up, left, right, down, then the combined directions.
    const std::array<std::string, 12>& files() const { return m_files; }

    // Points at the target in the direction of its "tutorial_direction"; nothing without a target.
    virtual void showWithTargetDirection(const std::string& arrowId, const std::string& text, Widget* target,
                                         const ofPoint& offset);
    // Points at the target's rectangle on the screen; without a target the arrow is hidden.
    virtual void showAtWidget(const std::string& arrowId, const std::string& text, int direction, Widget* target,
                              const ofPoint& offset);
    // Places the arrow on the current screen next to a rectangle in screen space. The offset
    // goes into the anchor and into the arrow's offset, so the arrow moves by twice it.
    virtual void showAtRect(const std::string& arrowId, const std::string& text, int direction, const ofRectangle& rect,
                            const ofPoint& offset, Widget* propertySource);
    // Places the arrow as a child of the target itself, in the target's coordinates.
    virtual void show(const std::string& arrowId, const std::string& text, int direction, Widget* target,
                      const ofPoint& offset);

    // Every arrow is hidden and left to its parent to delete; arrows never attached are
    // deleted here. The popup then knows none.
    void hideAll();
    // The arrow of the id, made hidden and unattached when there is none (or its parent
    // deleted it).
    TutorialArrow* getArrow(const std::string& arrowId);
    // The arrow of the id while it lives; null otherwise. Makes none.
    TutorialArrow* findArrow(const std::string& arrowId);
    std::size_t arrowCount() const { return m_arrows.size(); }

private:
    struct Entry {
        std::string id;
        TutorialArrow* arrow = nullptr;
        std::weak_ptr<const int> alive;
        // Held here until a parent takes it.
        std::unique_ptr<TutorialArrow> unattached;
    };

    Entry* entryOf(const std::string& arrowId);
    // Keeps the placed arrow's picture and bubble on the screen: an arrow that points from
    // outside it turns round (placeFor places it anew in a direction; only when mayTurn), a
    // bubble that would leave it goes to the other side of the tip or slides along the
    // edge. The tip stays on the target.
    static void keepOnScreen(TutorialArrow& arrow, int direction, bool mayTurn,
                             const std::function<void(int)>& placeFor);
    // Hands the arrow to the parent (owned there) unless it has a parent already.
    void attach(Entry& entry, Widget* parent);

    std::vector<Entry> m_arrows;
    std::array<std::string, 12> m_files;
};
