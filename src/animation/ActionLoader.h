#pragma once

#include <memory>
#include <string>

class EffectorWidget;
class FactoryRegistry;
class TiXmlElement;

// Registers the action tags (in the vocabulary's order) and the animation widgets
// ("AnimController", "Animation", "PeriodicAnimation").
void registerAnimationFactories(FactoryRegistry& registry);

// Creates the effector registered under the element's tag and loads it. Null for a tag
// that is not registered or not an effector, and for an element that does not load (its
// message is logged). Never throws.
std::unique_ptr<EffectorWidget> createAction(const TiXmlElement* element);

// Parses an action tree from a text (the file name is used in messages). Null when the
// text does not parse, is nested too deeply, or its root does not load.
std::unique_ptr<EffectorWidget> loadActionFromText(const std::string& text, const std::string& fileName);
