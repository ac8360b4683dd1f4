/*
 * Loads a whole wave file into memory and plays it from a buffer through an audio sink, and runs
 * the two modal playback windows. Each start and stop raises a play number; callbacks carry the
 * number they were made under and do nothing once it is out of date, so a stopped or replaced play
 * cannot report its end. The player window holds no play state of its own: a timer and the buttons
 * call the session, and the session's change callback updates the text and closes the window.
 */
#include "builder/window/widgets/QtPlayback.h"

#include "platform/TextLines.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QtEndian>

namespace {

constexpr int kTickMilliseconds = 100;

// The samples stay as the file's raw little-endian bytes, cut to an even length so that they hold
// whole 16-bit values.
struct PcmWave {
    int sampleRate = 0;
    QByteArray samples;
};

// Reads two bytes for size 2 and four bytes for any other size. It checks no bounds, so the caller
// must know that the bytes are there.
quint32 waveNumberAt(const QByteArray& bytes, qsizetype at, int size)
{
    return size == 2 ? qFromLittleEndian<quint16>(bytes.constData() + at)
                     : qFromLittleEndian<quint32>(bytes.constData() + at);
}

// The samples of a mono 16-bit PCM wave; an error naming the file otherwise.
platform::Result<PcmWave> readPcmWave(const QString& path)
{
    const platform::Result<QByteArray> read = platform::ReadWholeFile(path);
    if (!read)
        return platform::fail(QStringLiteral("Unable to play %1: %2").arg(path, read.error()));
    const QByteArray& bytes = *read;
    const auto refused = [&path] {
        return platform::fail(QStringLiteral("Unable to play %1: it is not a mono 16-bit PCM wave file.").arg(path));
    };
    // The 12 bytes are the RIFF tag, a length that is not used here, and the WAVE tag; the chunks
    // follow from offset 12.
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return refused();
    PcmWave wave;
    bool formatOk = false;
    // Each chunk has an 8-byte head, a four-character id and a length, then its body. A 16-byte
    // "fmt " chunk at 12 has its body at 20, and the next chunk starts at 36.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        // Held in 64 bits because an unsigned 32-bit length above 2147483647 would turn negative
        // in an int.
        const qint64 length = waveNumberAt(bytes, at + 4, 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && length >= 16 && body + 16 <= bytes.size()) {
            // Within the format body, offset 0 holds the coding (1 is PCM), 2 the channel count, 4
            // the sample rate and 14 the bits per sample.
            formatOk = waveNumberAt(bytes, body, 2) == 1 && waveNumberAt(bytes, body + 2, 2) == 1
                       && waveNumberAt(bytes, body + 14, 2) == 16;
            wave.sampleRate = int(waveNumberAt(bytes, body + 4, 4));
        } else if (id == "data") {
            // Samples that come before an accepted format chunk are refused, as their layout and
            // rate are not known yet.
            if (!formatOk || wave.sampleRate <= 0)
                return refused();
            // A length beyond the end of the file is cut to the bytes present, then rounded down
            // to whole samples: a stated 7 with 5 present gives 4.
            const qsizetype size = qsizetype(std::min<qint64>(length, bytes.size() - body)) & ~qsizetype(1);
            wave.samples = bytes.mid(body, size);
            return wave;
        }
        at = body + qsizetype(length);
    }
    return refused();
}

// An underrun is how a play from a buffer ends, not a failure.
bool isSinkFailure(QAudio::Error error) { return error != QAudio::NoError && error != QAudio::UnderrunError; }

platform::Error sinkFailure(const QString& path, QAudio::Error error)
{
    QString reason;
    switch (error) {
    case QAudio::OpenError:
        reason = QStringLiteral("the sound output could not be opened");
        break;
    case QAudio::IOError:
        reason = QStringLiteral("the sound output could not be written to");
        break;
    default:
        reason = QStringLiteral("the sound output failed");
        break;
    }
    return platform::fail(QStringLiteral("Unable to play %1: %2.").arg(path, reason));
}

// Auto-default is off, so Enter goes to the button its dialog marks as default, whichever button
// has the focus.
QPushButton* playerButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

// Needs the layout to be set already, and must run before the dialog is shown, because changing
// the flags of a visible window hides it.
void fixedPlayerWindow(QDialog& dialog)
{
    dialog.setWindowFlags(dialog.windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace

// The sink has no parent, so stop() is what releases it.
QtWavePlayer::~QtWavePlayer() { stop(); }

platform::Status QtWavePlayer::outputReady()
{
    if (QMediaDevices::audioOutputs().isEmpty() || QMediaDevices::defaultAudioOutput().isNull())
        return platform::fail(kNoSoundOutput);
    return {};
}

// Failures up to the start of the sink are returned directly; later ones and the normal end go to
// the handler. The running play is stopped first, even if the new file then turns out to be
// unplayable. A play that is stopped or replaced does not call its handler.
platform::Status QtWavePlayer::play(const QString& path, EndHandler ended)
{
    stop();
    const platform::Result<PcmWave> wave = readPcmWave(path);
    if (!wave)
        return wave.failure();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return platform::fail(QStringLiteral("Unable to play %1: %2").arg(path, kNoSoundOutput));
    QAudioFormat format;
    format.setSampleRate(wave->sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return platform::fail(
            QStringLiteral("Unable to play %1: the sound output \"%2\" cannot play %3 Hz mono 16-bit.")
                .arg(path, device.description())
                .arg(wave->sampleRate));

    m_sink = new QAudioSink(device, format);
    // Owned by the sink, so the data lives as long as the sink that reads it.
    auto* buffer = new QBuffer(m_sink);
    buffer->setData(wave->samples);
    buffer->open(QIODevice::ReadOnly);
    // On a new player stop() has raised the number to 1 and this play gets 2. The next stop()
    // makes it 3, and whatever still carries 2 is ignored.
    const int play = ++m_play;
    // The end is handed on from the event loop, never from inside the sink's own signal, so the handler
    // may stop and delete the sink.
    const auto reportEnd = [this, play, ended](const platform::Status& outcome) {
        QTimer::singleShot(0, &m_context, [this, play, ended, outcome] {
            // Compared again when the queued call runs, since a stop may have come after it was
            // queued.
            if (play == m_play)
                ended(outcome);
        });
    };
    // Idle with the buffer read to its end is the normal finish; idle with data left is only a gap
    // in the supply and is ignored. A stop counts as a failure only with a real error.
    QObject::connect(m_sink, &QAudioSink::stateChanged, &m_context,
                     [this, play, path, buffer, reportEnd](QAudio::State state) {
                         if (play != m_play || !m_sink)
                             return;
                         const QAudio::Error error = m_sink->error();
                         if (state == QAudio::StoppedState && isSinkFailure(error))
                             reportEnd(sinkFailure(path, error));
                         else if (state == QAudio::IdleState && buffer->atEnd())
                             reportEnd({});
                     });
    m_sink->start(buffer);
    // An immediate failure is returned, not handed to the handler. The error is read before stop()
    // gives up the sink, and stop() also outdates any failure report queued during start().
    if (isSinkFailure(m_sink->error())) {
        const QAudio::Error error = m_sink->error();
        stop();
        return sinkFailure(path, error);
    }
    // An empty wave gives the sink nothing to play, so its end is queued here and not left to a
    // state change.
    if (wave->samples.isEmpty())
        reportEnd({});
    return {};
}

// The number rises even without a sink, so that queued ends are dropped too. The sink is forgotten
// and disconnected before it is stopped, which keeps its last state change from the handler.
// Deletion waits for the event loop in case one of the sink's own signals led here.
void QtWavePlayer::stop()
{
    ++m_play;
    if (!m_sink)
        return;
    QAudioSink* sink = m_sink;
    m_sink = nullptr;
    sink->disconnect(&m_context);
    sink->stop();
    sink->deleteLater();
}

// The answer starts as Cancel, so Escape and the close box count as Cancel without a handler. Each
// button sets its answer before closing, which is why the result of exec() is not needed.
CompressFirstAnswer QtPlaybackDialogs::wantToCompress(const QString& text)
{
    QDialog dialog(m_owner);
    dialog.setObjectName(QStringLiteral("frmWantToCompress"));
    dialog.setWindowTitle(QStringLiteral("Play Compressed Error"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* row = new QHBoxLayout;
    auto* picture = new QLabel(&dialog);
    const int side = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    picture->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
    row->addWidget(picture, 0, Qt::AlignTop);
    auto* label = new QLabel(text, &dialog);
    label->setObjectName(QStringLiteral("Label1"));
    row->addWidget(label);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    CompressFirstAnswer answer = CompressFirstAnswer::Cancel;
    const auto add = [&](const QString& caption, const char* name, CompressFirstAnswer given) {
        QPushButton* button = playerButton(caption, name, &dialog);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &answer, given] {
            answer = given;
            dialog.accept();
        });
        buttons->addWidget(button);
        return button;
    };
    buttons->addStretch();
    add(QStringLiteral("&Compress"), "cmdOK", CompressFirstAnswer::Compress);
    add(QStringLiteral("&Skip"), "cmdSkip", CompressFirstAnswer::Skip);
    add(QStringLiteral("Cancel"), "cmdCancel", CompressFirstAnswer::Cancel)->setDefault(true);
    layout->addLayout(buttons);
    fixedPlayerWindow(dialog);
    dialog.exec();
    return answer;
}

// Blocks until the window closes. The session must outlive the call, as the timer, the buttons and
// the callback all refer to it.
void QtPlaybackDialogs::runPlayer(const QString& caption, PlayerSession& session)
{
    QDialog dialog(m_owner);
    dialog.setObjectName(QStringLiteral("frmPlaying"));
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(session.text(), &dialog);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    label->setMinimumWidth(360);
    layout->addWidget(label);
    auto* buttons = new QHBoxLayout;
    QPushButton* next = playerButton(QStringLiteral("&Next"), "cmdNext", &dialog);
    next->setToolTip(QStringLiteral("Advance to next sound"));
    next->setDefault(true);
    QPushButton* cancel = playerButton(QStringLiteral("&Cancel"), "cmdCancel", &dialog);
    cancel->setToolTip(QStringLiteral("Stop playing"));
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    fixedPlayerWindow(dialog);

    QTimer timer;
    timer.setObjectName(QStringLiteral("Timer1"));
    timer.setInterval(kTickMilliseconds);
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&session] { session.tick(); });
    QObject::connect(next, &QPushButton::clicked, &dialog, [&session] { session.next(); });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&session] { session.cancel(); });
    // Escape and the close box stop the play as Cancel does.
    QObject::connect(&dialog, &QDialog::rejected, &dialog, [&session] { session.cancel(); });
    // Closes with Accepted because a rejection would call cancel() again. When Escape has already
    // hidden the window, the visibility test keeps it from being closed a second time.
    session.changed = [&] {
        label->setText(session.text());
        if (session.hidden()) {
            timer.stop();
            if (dialog.isVisible())
                dialog.done(QDialog::Accepted);
        }
    };
    timer.start();
    // A session that is already hidden may report no further change, and nothing would then close
    // the window.
    if (!session.hidden())
        dialog.exec();
    timer.stop();
    // The callback refers to locals of this function, so it is removed before they go.
    session.changed = nullptr;
}
