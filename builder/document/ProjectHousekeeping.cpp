#include "builder/document/ProjectHousekeeping.h"

#include "builder/document/BuilderView.h"
#include "builder/document/Helpers.h"
#include "builder/document/HousekeepingDialogs.h"
#include "builder/document/ProjectFile.h"
#include "builder/document/ProjectFolders.h"
#include "builder/document/WaveCheck.h"
#include "platform/LineEnd.h"
#include "platform/SaveFile.h"
#include "platform/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <dirent.h>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <sys/stat.h>
#include <system_error>
#include <vector>

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using namespace Qt::StringLiterals;

namespace {

// Above this many sounds the check after loading shows its progress.
constexpr int kProgressThreshold = 100;

const QString kWaveFilter = u"Wave files (*.wav)"_s;

// SplitPath's name and extension: everything after the last "/".
QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// A changed source wave: the sound must be encoded again.
SoundEdit changeSource(BuilderState& state, int index)
{
    SoundEdit sound = state.Project.editSound(index);
    sound->CmpCurrent = kFlagFalse;
    return sound;
}

// Takes a source wave's rate, size and time for sound `index`; the wave check's error when the file was
// refused.
platform::Status takeSource(BuilderState& state, int index, const QString& path)
{
    Flag found = kFlagFalse;
    qint32 rate = 0;
    qint32 samples = 0;
    const bool voiceOver = state.Project.SoundList()[index].Type == SoundVoiceOver;
    if (const platform::Status check = CheckWaveFile(path, found, rate, samples, toFlag(voiceOver)); !check)
        return check;
    const SoundEdit sound = changeSource(state, index);
    sound->SrcName = path;
    sound->SrcSampleRate = rate;
    sound->SrcSize = samples;
    sound->SrcDateTime = SourceFileTime(path);
    return {};
}

QString waveErrorText(const QString& source)
{
    return u"The following file is invalid or has not been found:"_s + kCrLf + source + kCrLf + kCrLf
           + u"Please select one option:"_s + kCrLf + u"  - 'Browse' to find the file for the current sound"_s + kCrLf
           + u"  - 'Delete' to delete this sound from the project"_s + kCrLf
           + u"  - 'Delete All' to delete this any any other missing or invalid files"_s + kCrLf;
}

// What the check reads of one source wave, and of which.
struct WaveFacts {
    QString path;
    bool voiceOver = false;
    platform::Status check;
    qint32 rate = 0;
    qint32 samples = 0;
    qint64 modified = 0;
};

WaveFacts readWaveFacts(const QString& path, bool voiceOver)
{
    WaveFacts facts;
    facts.path = path;
    facts.voiceOver = voiceOver;
    Flag found = kFlagFalse;
    facts.check = CheckWaveFile(path, found, facts.rate, facts.samples, toFlag(voiceOver), &facts.modified);
    return facts;
}

// The source waves of all sounds, read in chunks by a few threads of their own from the moment this is made,
// each thread taking every few chunks in order, so that the check in order finds the first chunks read soon
// and only takes what was read. Each thread works on its own copies of the paths and fills its own chunks.
class GatheredWaveFacts {
public:
    explicit GatheredWaveFacts(const SoundArray& sounds)
    {
        constexpr int kChunk = 128;
        constexpr int kThreads = 4;
        const int count = sounds.upperBound();
        const int chunkCount = (count + kChunk - 1) / kChunk;
        m_chunks.resize(std::size_t(chunkCount));
        m_read.resize(std::size_t(chunkCount));
        for (int chunk = 0; chunk < chunkCount; ++chunk)
            m_read[std::size_t(chunk)] = m_chunks[std::size_t(chunk)].promise.get_future();
        const int threads = std::min(kThreads, chunkCount);
        for (int thread = 0; thread < threads; ++thread) {
            std::vector<Chunk*> mine;
            std::vector<std::vector<Wave>> waves;
            for (int chunk = thread; chunk < chunkCount; chunk += threads) {
                mine.push_back(&m_chunks[std::size_t(chunk)]);
                std::vector<Wave>& chunkWaves = waves.emplace_back();
                for (int i = chunk * kChunk + 1; i <= std::min(count, (chunk + 1) * kChunk); ++i) {
                    const SoundEntry& sound = sounds[i];
                    const bool isWave = sound.Type == SoundSpeech || sound.Type == SoundVoiceOver;
                    chunkWaves.push_back({isWave ? sound.SrcName : QString(), sound.Type == SoundVoiceOver, isWave});
                }
            }
            m_threads.push_back(RunBeside([mine = std::move(mine), waves = std::move(waves)] {
                for (std::size_t chunk = 0; chunk < mine.size(); ++chunk) {
                    std::vector<WaveFacts> facts;
                    facts.reserve(waves[chunk].size());
                    for (const Wave& wave : waves[chunk])
                        facts.push_back(wave.isWave ? readWaveFacts(wave.path, wave.voiceOver) : WaveFacts{});
                    mine[chunk]->promise.set_value(std::move(facts));
                }
            }));
        }
        m_chunkSize = kChunk;
        m_count = count;
    }

    // What was read of sound `index`, once its chunk is read; nothing beyond the sounds it was made with.
    const WaveFacts* at(int index)
    {
        if (index < 1 || index > m_count)
            return nullptr;
        const std::size_t chunk = std::size_t((index - 1) / m_chunkSize);
        std::shared_future<std::vector<WaveFacts>>& read = m_read[chunk];
        // A thread the system could not start reads its chunks now.
        auto& thread = m_threads[chunk % m_threads.size()];
        if (thread.valid() && thread.wait_for(std::chrono::seconds(0)) == std::future_status::deferred)
            thread.get();
        return &read.get()[std::size_t((index - 1) % m_chunkSize)];
    }

private:
    struct Wave {
        QString path;
        bool voiceOver = false;
        bool isWave = false;
    };
    struct Chunk {
        std::promise<std::vector<WaveFacts>> promise;
    };

    int m_chunkSize = 1;
    int m_count = 0;
    // Declared before the threads, so that the threads end before the chunks they fill go.
    std::vector<Chunk> m_chunks;
    std::vector<std::shared_future<std::vector<WaveFacts>>> m_read;
    std::vector<std::future<void>> m_threads;
};

// The source waves: an accepted wave updates what changed; a missing or refused one is looked for in the
// folder the user browsed to before, else the user repairs or deletes the sound.
// `progressMaximum` is the number of sounds when the check shows its progress, else 0.
// The waves are read ahead; once the user was shown a box or a dialog, files may have changed meanwhile,
// so the waves after it are read again when their turn comes. True when that happened.
bool checkSourceWaves(BuilderState& state, platform::UserInterface& ui, HousekeepingDialogs& dialogs,
                      int progressMaximum)
{
    QString browseFolder;
    bool deleteAll = false;
    bool userAsked = false;
    // Deleted sounds leave the list together at the end, so deleting many does not move the rest each
    // time; `removed` counts those before the current one, and the user sees the index it will have.
    std::vector<bool> deleted(std::size_t(state.Project.SoundList().upperBound()) + 1, false);
    int removed = 0;
    GatheredWaveFacts gathered(state.Project.SoundList());
    for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i) {
        if (progressMaximum > 0) {
            dialogs.checkProgress().setProgress(i - removed, progressMaximum);
            dialogs.checkProgress().yield();
        }
        const SoundEntry& sound = state.Project.SoundList()[i];
        if (sound.Type != SoundSpeech && sound.Type != SoundVoiceOver)
            continue;
        const bool voiceOver = sound.Type == SoundVoiceOver;
        const WaveFacts* read = userAsked ? nullptr : gathered.at(i);
        // A sound the event loop's turns changed meanwhile is read as it is now.
        const WaveFacts facts = read && read->path == sound.SrcName && read->voiceOver == voiceOver
                                    ? *read
                                    : readWaveFacts(sound.SrcName, voiceOver);
        const platform::Status& check = facts.check;
        if (!check && !check.error().isEmpty())
            userAsked = true;
        ShowWaveCheckError(ui, check);
        if (check) {
            if (facts.rate != sound.SrcSampleRate)
                changeSource(state, i)->SrcSampleRate = facts.rate;
            if (facts.samples != sound.SrcSize)
                changeSource(state, i)->SrcSize = facts.samples;
            if (!SameFileTime(facts.modified, sound.SrcDateTime))
                changeSource(state, i)->SrcDateTime = LocalFileTime(facts.modified);
            continue;
        }
        if (!browseFolder.isEmpty()) {
            const QString candidate = browseFolder + u'/' + fileNameOf(sound.SrcName);
            const platform::Status taken = takeSource(state, i, candidate);
            if (taken)
                continue;
            ShowWaveCheckError(ui, taken);
            // A refused candidate was told in a box.
            userAsked = true;
        }
        bool repaired = false;
        while (!repaired) {
            if (!deleteAll)
                userAsked = true;
            const WaveErrorChoice choice =
                deleteAll ? WaveErrorChoice::Delete : dialogs.waveError(waveErrorText(sound.SrcName));
            if (choice != WaveErrorChoice::Browse) {
                if (choice == WaveErrorChoice::DeleteAll)
                    deleteAll = true;
                break;
            }
            platform::FileDialogRequest request;
            request.title = u"Find .wav file"_s;
            request.filter = kWaveFilter;
            request.folder = state.Settings.LastWavPath;
            request.fileName = fileNameOf(sound.SrcName);
            request.mustExist = true;
            const QStringList chosen = ui.openFiles(request);
            if (chosen.isEmpty() || chosen.first().isEmpty())
                continue;
            const platform::Status taken = takeSource(state, i, chosen.first());
            ShowWaveCheckError(ui, taken);
            if (taken) {
                state.Settings.LastWavPath = SplitPath(chosen.first(), u"100"_s);
                browseFolder = state.Settings.LastWavPath;
                repaired = true;
            }
        }
        if (!repaired) {
            deleted[std::size_t(i)] = true;
            ++removed;
        }
    }
    if (removed > 0)
        state.Project.removeMarkedSounds(deleted);
    return userAsked;
}

// The kinds of file the clean-up keeps, marked on the listed names that sounds use.
enum KeptKind : int {
    KeptSimulation = 1,
    KeptEncoded = 2,
    KeptLog = 4,
    KeptSync = 8,
};

// The regular files of one folder, listed once, unsorted: a check of many files in it looks them up here
// instead of asking the file system for each. Files of other folders are looked up one by one. The
// clean-up marks on each name the kinds of file the sounds keep under it.
class FolderFiles {
public:
    // `expected`: about how many files the folder holds, so that the table is sized once.
    FolderFiles(const QString& folder, qsizetype expected) : m_folder(folder)
    {
        DIR* dir = folder.isEmpty() ? nullptr : ::opendir(QFile::encodeName(folder).constData());
        if (!dir)
            return;
        m_listed = true;
        m_names.reserve(expected);
        // As QFile::decodeName (UTF-8 on this system), with one decoder for the whole listing instead of one
        // per name; a name of ASCII alone is copied as it is.
        QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
        const auto decodeName = [&decoder](QByteArrayView name) {
            const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return uchar(c) < 0x80; });
            return ascii ? QString::fromLatin1(name) : QString(decoder(name));
        };
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            bool regular = entry->d_type == DT_REG;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat info {};
                regular = ::fstatat(::dirfd(dir), name, &info, 0) == 0 && S_ISREG(info.st_mode);
            }
            if (regular)
                m_names.insert(decodeName(QByteArrayView(name)), 0);
        }
        ::closedir(dir);
    }

    bool listed() const { return m_listed; }
    const QString& folder() const { return m_folder; }
    const QHash<QString, int>& names() const { return m_names; }
    void markKept(const QString& name, KeptKind kind)
    {
        if (const auto found = m_names.find(name); found != m_names.end())
            *found |= kind;
    }

    // FileExists, from the listing for a file of this folder.
    bool exists(const QString& path) const
    {
        const qsizetype slash = path.lastIndexOf(u'/');
        if (m_listed && slash >= 0 && QStringView(path).left(slash) == m_folder)
            return m_names.contains(path.mid(slash + 1));
        return FileExists(path);
    }

private:
    QString m_folder;
    QHash<QString, int> m_names;
    bool m_listed = false;
};

std::future<FolderFiles> listFolderBeside(const QString& folder, qsizetype expected)
{
    return RunBeside([folder, expected] { return FolderFiles(folder, expected); });
}

} // namespace

struct DerivedFolderListing::Listings {
    std::future<FolderFiles> simulation;
    std::future<FolderFiles> encoded;
};

namespace {

DerivedFolderListing::Listings listDerivedFoldersBeside(const BuilderState& state)
{
    const qsizetype expected = state.Project.SoundList().upperBound();
    return {listFolderBeside(ProjectFolders::SimulationFolder(state), expected),
            listFolderBeside(ProjectFolders::EncodedFolder(state), expected)};
}

// A file that one of the two listings or the file system knows.
bool derivedFileExists(const QString& path, const FolderFiles& simulations, const FolderFiles& encoded)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView folder = QStringView(path).left(qMax<qsizetype>(slash, 0));
    return folder == simulations.folder() ? simulations.exists(path) : encoded.exists(path);
}

void checkDerivedFiles(BuilderState& state, const FolderFiles& simulations, const FolderFiles& encoded)
{
    const auto exists = [&](const QString& path) { return derivedFileExists(path, simulations, encoded); };
    for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i) {
        const SoundEntry& sound = state.Project.SoundList()[i];
        if (isSet(sound.CmpCurrent)
            && (!exists(sound.CmpName) || !exists(sound.SimName)
                || (sound.Type == SoundMidi && !exists(sound.LogName))))
            state.Project.noteSound(i)->CmpCurrent = kFlagFalse;
        if (!sound.SyncName.isEmpty() && !exists(sound.SyncName))
            state.Project.editSound(i)->SyncName.clear();
    }
}

// The listed files of a folder whose extension is one of `extensions` (letter case ignored, as the
// wildcard listing matched) and whose name is not kept as that extension's kind are deleted; failures are
// ignored.
void deleteFilesNotKept(const FolderFiles& folder,
                        std::initializer_list<std::pair<QLatin1StringView, KeptKind>> extensions)
{
    for (auto file = folder.names().begin(); file != folder.names().end(); ++file) {
        for (const auto& [extension, kind] : extensions) {
            if (file.key().endsWith(extension, Qt::CaseInsensitive)) {
                if (!(file.value() & kind))
                    QFile::remove(folder.folder() + u'/' + file.key());
                break;
            }
        }
    }
}

// Names are kept by name alone, whichever folder the sound's path names: the listed names are marked
// instead of gathering the names of every sound in sets of their own.
void cleanUnusedFiles(BuilderState& state, FolderFiles& simulationFiles, FolderFiles& encodedFiles)
{
    if (state.Project.SoundList().isEmpty() && state.SoundClipboard.isEmpty())
        return;
    for (const SoundEntry& sound : state.Project.SoundList()) {
        if (isSet(sound.CmpCurrent) && sound.Type != SoundSentence) {
            simulationFiles.markKept(fileNameOf(sound.SimName), KeptSimulation);
            encodedFiles.markKept(fileNameOf(sound.CmpName), KeptEncoded);
            if (sound.Type == SoundMidi || sound.Type == SoundVoiceOver)
                encodedFiles.markKept(fileNameOf(sound.LogName), KeptLog);
        }
    }
    for (const SoundArray* list : {&state.Project.SoundList(), static_cast<const SoundArray*>(&state.SoundClipboard)})
        for (const SoundEntry& sound : *list)
            if (!sound.SyncName.isEmpty() && derivedFileExists(sound.SyncName, simulationFiles, encodedFiles))
                encodedFiles.markKept(fileNameOf(sound.SyncName), KeptSync);

    if (simulationFiles.listed())
        deleteFilesNotKept(simulationFiles, {{".wav"_L1, KeptSimulation}});
    if (encodedFiles.listed())
        deleteFilesNotKept(encodedFiles, {{".mca"_L1, KeptEncoded}, {".log"_L1, KeptLog}, {".sync"_L1, KeptSync}});
}

bool askToProceed(platform::UserInterface& ui, const QString& text, MessageIcon icon)
{
    return ui.message(kProgramTitle, text, icon, MessageButtons::OkCancel) == MessageAnswer::Ok;
}

// True when both paths name one file, also through a link or another spelling of its path.
bool sameFile(const QString& one, const QString& other)
{
    if (one == other)
        return true;
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(one).toStdString()),
                                       std::filesystem::path(QFile::encodeName(other).toStdString()), error);
}

// Puts a copy of a file in place of another, with the source's modification time so that a sound that
// moves to the copy stays current. The target is replaced only by a whole copy: until then it stays as it was.
// The error is the system's reason.
platform::Status copyKeepingTime(const QString& source, const QString& target)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return platform::fail(from.errorString());
    platform::SaveFile copy(target);
    if (!copy.open())
        return platform::fail(copy.errorString());
    constexpr qint64 kBlock = 1 << 20;
    while (!from.atEnd()) {
        const QByteArray block = from.read(kBlock);
        if (block.isEmpty() && from.error() != QFileDevice::NoError)
            return platform::fail(from.errorString());
        if (!copy.write(block))
            return platform::fail(copy.errorString());
    }
    if (!copy.commit())
        return platform::fail(copy.errorString());
    QFile copied(target);
    if (!copied.open(QIODevice::ReadWrite)
        || !copied.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime))
        return platform::fail(copied.errorString());
    return {};
}

}  // namespace

void CheckProjectFiles(BuilderState& state, platform::UserInterface& ui, BuilderView& view,
                       HousekeepingDialogs& dialogs)
{
    const bool showingProgress = state.Project.SoundList().upperBound() > kProgressThreshold;
    const int progressMaximum = showingProgress ? state.Project.SoundList().upperBound() : 0;
    platform::LongOperationMonitor& progress = dialogs.checkProgress();
    if (showingProgress) {
        progress.start(u"Checking Project Files"_s);
        progress.appendLogLine(u"Checking Source Wave Files"_s);
        progress.setProgress(0, progressMaximum);
    }
    const Flag modifiedBefore = state.Project.ProjectModified();
    state.Project.markSaved();

    // Both folders are listed once, for the derived files' pass and for the clean-up, beside the waves'
    // check; listed again when the user was asked something meanwhile.
    const QString simulationFolder = ProjectFolders::SimulationFolder(state);
    const QString encodedFolder = ProjectFolders::EncodedFolder(state);
    const qsizetype expected = state.Project.SoundList().upperBound();
    DerivedFolderListing::Listings listings = listDerivedFoldersBeside(state);

    const bool userAsked = checkSourceWaves(state, ui, dialogs, progressMaximum);

    if (showingProgress)
        progress.appendLogLine(u"Checking Compressed and Simulation files"_s);
    FolderFiles simulationFiles = userAsked ? FolderFiles(simulationFolder, expected) : listings.simulation.get();
    FolderFiles encodedFiles = userAsked ? FolderFiles(encodedFolder, expected) : listings.encoded.get();
    checkDerivedFiles(state, simulationFiles, encodedFiles);

    if (showingProgress) {
        progress.appendLogLine(u"Cleaning up unused files. Please wait..."_s);
        progress.setProgress(0, 0);
        progress.yield();
    }
    // A check that removed or repaired sounds leaves their files for the save to clean up: until the user
    // saves, the project file on disk still uses them.
    const bool checkChangedProject = isSet(state.Project.ProjectModified());
    if (!checkChangedProject)
        cleanUnusedFiles(state, simulationFiles, encodedFiles);
    if (checkChangedProject || isSet(modifiedBefore))
        state.Project.markUnsaved();
    else
        state.Project.markSaved();
    if (showingProgress)
        progress.dismiss();
    Q_UNUSED(view);
}

DerivedFolderListing::DerivedFolderListing(const BuilderState& state)
    : m_listings(std::make_unique<Listings>(listDerivedFoldersBeside(state)))
{
}

// A listing never taken is still waited for: its threads end before it goes.
DerivedFolderListing::~DerivedFolderListing() = default;

void CleanUnusedFiles(BuilderState& state)
{
    if (state.Project.SoundList().isEmpty() && state.SoundClipboard.isEmpty())
        return;
    DerivedFolderListing listing(state);
    CleanUnusedFiles(state, listing);
}

void CleanUnusedFiles(BuilderState& state, DerivedFolderListing& listing)
{
    FolderFiles simulationFiles = listing.m_listings->simulation.get();
    FolderFiles encodedFiles = listing.m_listings->encoded.get();
    cleanUnusedFiles(state, simulationFiles, encodedFiles);
}

void DeleteTempFiles(const QString& binFolder)
{
    const QDir dir(binFolder);
    if (binFolder.isEmpty() || !dir.exists())
        return;
    const QStringList patterns = {u"_tmp.*"_s, u"_tmp1.*"_s,  u"_tmp2.*"_s, u"_tmp3.*"_s,
                                  u"tmp_.*"_s, u"temp.mca"_s, u"temp.mco"_s};
    for (const QString& name : dir.entryList(patterns, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

void CopyWaveFiles(BuilderState& state, platform::UserInterface& ui, HousekeepingDialogs& dialogs)
{
    const std::optional<CopyWavesChoice> choice = dialogs.copyWaves();
    if (!choice)
        return;
    const QString subfolder = choice->subfolder.trimmed();
    if (subfolder.isEmpty()) {
        ui.message(kProgramTitle, u"Error: you must specify a subfolder name."_s, MessageIcon::Exclamation);
        return;
    }
    const QString target = QDir::cleanPath(SplitPath(state.Project.ProjectPath(), u"100"_s) + u'/' + subfolder);
    if (choice->updatePaths) {
        if (const platform::Status fits = CheckCopyFolderName(target, MakeProjectRelativePath(state.Project.ProjectPath(), target));
            !fits) {
            ui.message(kProgramTitle, fits.error(), MessageIcon::Exclamation);
            return;
        }
    }
    if (!FolderExists(target)) {
        if (!QDir().mkdir(target)) {
            ui.message(kProgramTitle, u"Error: unable to create subfolder!"_s, MessageIcon::Exclamation);
            return;
        }
    } else if (!askToProceed(ui, u"Warning: subfolder already exists, do you want to proceed?"_s,
                             MessageIcon::Information)) {
        return;
    }

    auto targetOf = [&](const SoundEntry& sound) { return target + u'/' + fileNameOf(sound.SrcName); };
    int existing = 0;
    // The first source of each file name; a later source of the same name from another folder is left
    // where it is, so two different recordings never end up sharing one copied file.
    std::map<QString, QString> firstSourceByName;
    int clashes = 0;
    for (const SoundEntry& sound : state.Project.SoundList()) {
        if (sound.Type != SoundSpeech)
            continue;
        if (FileExists(targetOf(sound)))
            ++existing;
        auto [first, inserted] = firstSourceByName.emplace(fileNameOf(sound.SrcName), sound.SrcName);
        if (!inserted && !sameFile(first->second, sound.SrcName))
            ++clashes;
    }
    if (existing == 1
        && !askToProceed(ui,
                         u"Warning:  a file that already exist in the destination folder will be overwritten, do "
                         u"you want to proceed?"_s,
                         MessageIcon::Information))
        return;
    if (existing > 1
        && !askToProceed(ui,
                         u"Warning: "_s + QString::number(existing)
                             + u" files that already exist in the destination folder will be overwritten, do you "
                               u"want to proceed?"_s,
                         MessageIcon::Information))
        return;
    if (clashes > 0
        && !askToProceed(ui,
                         u"Warning: a set of two or more source files that are in different folders share the same "
                         u"name, but only one file of each set will be copied, do you want to proceed?"_s,
                         MessageIcon::Exclamation))
        return;

    if (choice->updatePaths)
        state.Project.markUnsaved();
    // The names whose file is in the folder now.
    QSet<QString> copied;
    for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i) {
        const SoundEdit soundEdit = state.Project.noteSound(i);
        SoundEntry& sound = *soundEdit;
        if (sound.Type != SoundSpeech)
            continue;
        const QString name = fileNameOf(sound.SrcName);
        if (!sameFile(firstSourceByName[name], sound.SrcName))
            continue;
        const QString copy = targetOf(sound);
        // A source that already is its target is left alone: copying a file over itself would lose it.
        if (!copied.contains(name) && !sameFile(sound.SrcName, copy)) {
            if (const platform::Status done = copyKeepingTime(sound.SrcName, copy); !done) {
                ui.message(kProgramTitle,
                           u"Error: unable to copy "_s + sound.SrcName + u" to "_s + copy + kCrLf + done.error(),
                           MessageIcon::Exclamation);
                return;
            }
        }
        copied.insert(name);
        if (choice->updatePaths)
            sound.SrcName = copy;
    }
}
