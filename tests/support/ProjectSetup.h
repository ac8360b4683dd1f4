#pragma once

#include "builder/document/ProjectDocument.h"

// Small ways for tests to put a project into the shape a case needs, through the document's own edits.

// `sounds` with `upperBound` items: the first ones kept, new empty records after them.
inline SoundArray Resized(SoundArray sounds, int upperBound)
{
    sounds.resize(upperBound);
    return sounds;
}

// One build option set, the others kept.
template <typename Value, typename Given>
void SetBuildOption(ProjectDocument& project, Value BuildSettings::*option, const Given& value)
{
    BuildSettings build = project.Build();
    build.*option = Value(value);
    project.setBuild(build);
}
