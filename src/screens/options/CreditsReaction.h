#pragma once

#include "animation/EffectorChain.h"
#include "screens/options/CreditsBase.h"

#include <string>

namespace Credits {

// The reaction before a credit's page: the pictures of two elements start just outside the
// left and right edges of the stage's "field" and fly together into it for 1 s.
class Reaction : public Base {
public:
    static constexpr double kDurationMs = 1000.0;
    static constexpr int kPictureZ = 100;

    Reaction(std::string firstElement, std::string secondElement);

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;

    const std::string& getFirstElement() const { return m_firstElement; }
    const std::string& getSecondElement() const { return m_secondElement; }
    Widget* getFirstPicture() const { return m_firstPicture; }
    Widget* getSecondPicture() const { return m_secondPicture; }

private:
    std::string m_firstElement;
    std::string m_secondElement;
    // Children of the slide while it is shown; null otherwise.
    Widget* m_firstPicture = nullptr;
    Widget* m_secondPicture = nullptr;
    EffectorChain m_chain;
};

} // namespace Credits
