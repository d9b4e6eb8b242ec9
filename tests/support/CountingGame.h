#pragma once

#include "game/Game.h"

#include <tinyxml.h>

#include <string>

namespace testsupport {

// A game whose saves are counted, not written: its save is read as the tree's text.
class CountingGame : public Game {
public:
    void save() override { ++saves; }
    // What saveXml writes, printed as TinyXML prints a save tree.
    std::string treeText()
    {
        TiXmlDocument document;
        auto* root = new TiXmlElement("Save");
        document.LinkEndChild(root);
        saveXml(root);
        TiXmlPrinter printer;
        document.Accept(&printer);
        return printer.Str();
    }
    int saves = 0;
};

} // namespace testsupport
