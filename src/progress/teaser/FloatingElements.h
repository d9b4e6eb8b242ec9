#pragma once

#include "core/app/CommandHandler.h"
#include "core/time/ZTime.h"
#include "render/widgets/Widget.h"

#include <string>
#include <vector>

class ElementImage;

// A centred row of element pictures bobbing in a wave ("FloatingElements"); the command
// "drop" lets the leftmost one fall and fade while the rest slide left to centre again.
class FloatingElements : public Widget, public CommandHandler {
public:
    FloatingElements() = default;
    ~FloatingElements() override = default;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // The pictures are moved here, not updated as children.
    void update(const ZTime& dt) override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;

    const std::vector<ElementImage*>& getRow() const { return m_row; }
    ElementImage* getDropping() const { return m_dropping; }

private:
    void removeDropping();

    std::vector<ElementImage*> m_row;   // owned as children
    ElementImage* m_dropping = nullptr; // owned as a child
    ZTime m_clock;
    ZTime m_dropTime = ZTime::fromSeconds(0.5);
    ZTime m_dropStart;
    float m_dropStartY = 0.0f;
    float m_amplitude = 7.0f;
    float m_speed = 2.0f;
    float m_cell = 0.0f;
};

// The element names of an "elements" attribute: the first row of a comma-separated text.
std::vector<std::string> readElementList(const std::string& text);
