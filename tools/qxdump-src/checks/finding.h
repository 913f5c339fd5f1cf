// A finding: its text, and a code that names its kind, so that a reader
// acts on the kind without reading the text (which quotes the module and
// may be reworded). The codes are the document's: once given, a code keeps
// its meaning (tools/README.md lists them).
#pragma once

#include <string>

namespace qxdump {

// The one list from which both the enum and the code texts are made, so the two cannot get out of
// step. A user passes a macro X, which is expanded once per entry with the enumerator and its
// text. The lines are joined by backslashes before comments are removed, so remarks inside must be
// block comments: a // comment would swallow the entries after it. An entry added at the end needs
// a backslash put on the line before it.
#define QXDUMP_FINDING_CODES(X)                                                        \
    /* what loading the module and resolving its 28 names found */                    \
    X(Load, "load")                                                                    \
    X(ResourceDirectory, "resource-directory")                                         \
    /* a call: what it did besides its result */                                      \
    X(CallFailed, "call-failed")                                                       \
    X(CallingConvention, "calling-convention")                                         \
    X(DirectionFlag, "direction-flag")                                                 \
    X(PreservedRegisters, "preserved-registers")                                       \
    X(WroteBeforeBuffer, "wrote-before-buffer")                                        \
    X(WrotePastBuffer, "wrote-past-buffer")                                            \
    X(WrotePastRowCount, "wrote-past-row-count")                                       \
    X(CallsStopped, "calls-stopped")                                                   \
    X(ThreadFault, "thread-fault")                                                     \
    X(AfterCalls, "after-calls")                                                       \
    /* what a call answered */                                                        \
    X(BitFieldRange, "bit-field-range")                                                \
    X(BlockResult, "block-result")                                                     \
    X(BlockUntouched, "block-untouched")                                               \
    X(SizeQueryResult, "size-query-result")                                            \
    X(EmptyTable, "empty-table")                                                       \
    X(TableTooLarge, "table-too-large")                                                \
    X(CopyResult, "copy-result")                                                       \
    X(CopyUntouched, "copy-untouched")                                                 \
    X(CopyRowCount, "copy-row-count")                                                  \
    X(CopyBufferSize, "copy-buffer-size")                                              \
    X(OversizeCopyResult, "oversize-copy-result")                                      \
    X(OversizeCopyWrote, "oversize-copy-wrote")                                        \
    /* a resource that is broken */                                                   \
    X(BitmapBroken, "bitmap-broken")                                                   \
    X(IconImageBroken, "icon-image-broken")                                            \
    X(IconGroupBroken, "icon-group-broken")                                            \
    X(RcdataBroken, "rcdata-broken")                                                   \
    X(StringBlockBroken, "string-block-broken")                                        \
    X(VersionBlockBroken, "version-block-broken")                                      \
    X(ResourceBroken, "resource-broken")                                               \
    /* the cross-references */                                                        \
    X(TableSizeMismatch, "table-size-mismatch")                                        \
    X(RoadUnchecked, "road-unchecked")                                                 \
    X(StatusCodeUnkeyed, "status-code-unkeyed")                                        \
    X(PictureClassUnresolved, "picture-class-unresolved")                              \
    X(BitmapsUnchecked, "bitmaps-unchecked")                                           \
    X(BitmapMissing, "bitmap-missing")                                                 \
    X(BitmapSettingMissing, "bitmap-setting-missing")                                  \
    X(IconNumbering, "icon-numbering")                                                 \
    X(IconGroupImageMissing, "icon-group-image-missing")                               \
    X(IconImageGroups, "icon-image-groups")

// Keeps the first argument of an entry and drops the text, leaving a comma-separated list of
// enumerators.
#define QXDUMP_FINDING_ENUM(name, code) name,
// The enumerators have no explicit values, so they count up from 0 in list order, which is what
// lets code_name use them as indexes. An entry put in the middle shifts the numbers after it; the
// text is the lasting name of a kind, not the number.
enum class FindingCode { QXDUMP_FINDING_CODES(QXDUMP_FINDING_ENUM) };
#undef QXDUMP_FINDING_ENUM

// Looks the text up by position. The argument must be one of the enumerators, since it is used as
// an index without a range test. The returned string is a literal and need not be freed or copied.
inline const char *code_name(FindingCode code) {
// The counterpart of the enum macro: it keeps the text and drops the enumerator.
#define QXDUMP_FINDING_NAME(name, text) text,
    // Expanded from the same list in the same order: Load is 0, ResourceDirectory 1 and CallFailed
    // 2, so names[2] is "call-failed".
    static const char *const names[] = {QXDUMP_FINDING_CODES(QXDUMP_FINDING_NAME)};
#undef QXDUMP_FINDING_NAME
    return names[static_cast<int>(code)];
}

// Built with braces as {code, text} throughout the checks, so the order of the two members
// matters.
struct Finding {
    FindingCode code;
    std::string text;
};

} // namespace qxdump
