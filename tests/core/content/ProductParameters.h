#pragma once

#include "BinaryData.h"
#include "core/parameters/ParameterManager.h"

#include <memory>

/** A parameter manager holding the product's own parameter table, as the plug-in builds it. */
inline std::unique_ptr<ParameterManager> makeProductParameters()
{
    auto manager = std::make_unique<ParameterManager> (KorvalinResources::KorvalinParameters_xml,
                                                       KorvalinResources::KorvalinParameters_xmlSize);
    manager->load();
    return manager;
}

/** The ids of every parameter in the manager, as one slot set. */
inline juce::SparseSet<int> allParameterIds (const ParameterManager& manager)
{
    juce::SparseSet<int> ids;

    for (int i = 0; i < manager.getNumParameters(); ++i)
        ids.addRange ({ manager.getParameterAt (i)->index, manager.getParameterAt (i)->index + 1 });

    return ids;
}
