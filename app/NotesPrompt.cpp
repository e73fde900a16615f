/*
 * Counts the main window's timer ticks up to ticksBeforeNotes, then says to stop and whether to
 * show the notes.
 */
#include "NotesPrompt.h"

NotesPrompt::Step NotesPrompt::tick(const QVariant& promptFlag, bool otherWindowOpen) {
    if (isFinished())
        return Step::Stop;
    // On the tick that would finish, the count is held while another window is open and notes are
    // wanted, so the notes are shown once it closes instead of being skipped.
    if (ticks_ + 1 == ticksBeforeNotes && otherWindowOpen && wantsNotes(promptFlag))
        return Step::KeepTicking;
    ++ticks_;
    if (!isFinished())
        return Step::KeepTicking;
    return wantsNotes(promptFlag) ? Step::StopAndShowNotes : Step::Stop;
}

// Only false or an integer 0 want the notes. Null, true, non-zero and every other type do not.
bool NotesPrompt::wantsNotes(const QVariant& promptFlag) {
    if (promptFlag.isNull())
        return false;
    switch (promptFlag.typeId()) {
    case QMetaType::Bool:
        return !promptFlag.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return promptFlag.toLongLong() == 0;
    default:
        return false;
    }
}
