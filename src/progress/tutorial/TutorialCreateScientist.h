#pragma once

#include "progress/tutorial/TutorialCreateELement.h"

// The first-combination tutorial for Knowledge and Human making Scientist.
class TutorialCreateScientist : public TutorialCreateELement {
public:
    TutorialCreateScientist()
    {
        m_finalElement = "Scientist";
        m_firstElement = "Knowledge";
        m_secondElement = "Human";
        m_firstGroup = "Civ";
        m_secondGroup = "Human";
    }
};
