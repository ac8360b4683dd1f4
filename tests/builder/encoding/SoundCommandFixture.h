#pragma once

// A saved, built project in a folder of its own, with the scripted dialogs and forms the sound commands
// ask, for the tests of adding, editing and listing sounds.

#include "builder/document/Helpers.h"
#include "builder/document/SoundCommands.h"
#include "builder/encoding/EncodingForms.h"
#include "support/RecordingView.h"
#include "support/ScriptedEncodingDialogs.h"
#include "support/ScriptedSoundDialogs.h"
#include "support/ScriptedUserInterface.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class SoundCommandFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_state.Project.setProjectPath(m_folder.filePath(QStringLiteral("p.vtp")));
        m_state.Project.markSaved();
        m_state.Project.markBuilt();
    }

    SoundCommandContext context()
    {
        return {m_state, m_ui, [this]() -> BuilderView& { return m_view; }, m_dialogs, m_forms};
    }

    // Appends a sound with the next Handle, labelled among its equals, and shows its row.
    int addSound(const QString& label, SoundType type = SoundSpeech, const QString& source = QString())
    {
        SoundEntry sound;
        sound.Handle = *m_state.Project.takeNextHandle();
        sound.Type = type;
        sound.SrcName = source;
        m_state.Project.appendSound(sound);
        const int index = m_state.Project.SoundList().upperBound();
        SetLabel(m_state, label, index);
        m_view.rows = index + 1;
        return index;
    }

    // The labels as the list shows them.
    QStringList labels() const
    {
        QStringList shown;
        for (int i = 1; i <= m_state.Project.SoundList().upperBound(); ++i)
            shown << DisplayLabel(m_state, i);
        return shown;
    }

    QTemporaryDir m_folder;
    BuilderState m_state;
    platform::ScriptedUserInterface m_ui;
    RecordingView m_view;
    ScriptedSoundDialogs m_dialogs;
    ScriptedEncodingDialogs m_encoding;
    EncodingForms m_forms{m_encoding};
};
