/*
 * Checks how app::ModalMessages asks its questions, with lambdas standing in for the dialog, the
 * free space and the history. The disk tests keep scripted answers and recorded questions in one
 * struct, whose factory method wires a new object to that same state at each call. The later tests
 * build the object directly, because their dialog callback calls back into it while a question is
 * open, through a pointer set after construction and before the first question.
 */
#include "app/modal_messages.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kMB = 1048576;

// The tests fill this with designated initializers, which must follow declaration order, so
// reordering members breaks them.
struct Disk {
    std::uint64_t free = 0;
    // At 1 there is nothing to clear and only OK is offered; the tests use 5 to get Clear History
    // as well.
    int history = 0;
    std::vector<int> answers;  // given in turn
    std::vector<std::vector<std::string>> asked;
    std::vector<std::string> messages;
    std::uint64_t freedByClearing = 0;
    std::vector<bool> moves;
    /// Free space read by read, when it changes as the check runs; then `free`.
    std::vector<std::uint64_t> reads;

    // The lambdas hold `this`, so the struct must outlive the returned object and stay where it
    // is.
    app::ModalMessages messagesUi()
    {
        return app::ModalMessages({
            [this](const std::string& message, const std::vector<std::string>& buttons) {
                messages.push_back(message);
                asked.push_back(buttons);
                // The question is recorded first, so its index is the size less one. An unplanned
                // question makes at() throw, which fails the test.
                const int answer = answers.at(asked.size() - 1);
                return answer;
            },
            [this] {
                if (reads.empty())
                    return free;
                const std::uint64_t now = reads.front();
                reads.erase(reads.begin());
                return now;
            },
            [this] { return history; },
            [this] {
                // One entry remains, not none, so the next round has nothing more to clear.
                history = 1;
                free += freedByClearing;
            },
            [this](bool enabled) { moves.push_back(enabled); },
        });
    }
};

TEST(DiskCheck, EnoughSpaceAsksNothing)
{
    Disk disk{.free = 100 * kMB};
    EXPECT_TRUE(disk.messagesUi().checkForFreeSpace(50 * kMB));
    EXPECT_TRUE(disk.asked.empty());
}

TEST(DiskCheck, WithoutHistoryOnlyOkIsOfferedAndItGivesUp)
{
    Disk disk{.free = 0, .history = 1, .answers = {0}};
    EXPECT_FALSE(disk.messagesUi().checkForFreeSpace(3 * kMB));
    ASSERT_EQ(disk.asked.size(), 1u);
    EXPECT_EQ(disk.asked[0], std::vector<std::string>{"OK"});
    // Only 3 MB are missing, yet the message asks for 10: a small shortfall is rounded up to that
    // floor.
    EXPECT_NE(disk.messages[0].find("at least 10 MB"), std::string::npos) << disk.messages[0];
    EXPECT_EQ(disk.moves, (std::vector<bool>{false, true})) << "moves are ignored while the question waits";
}

TEST(DiskCheck, ClearingTheHistoryLooksAgain)
{
    Disk enough{.free = 0, .history = 5, .answers = {0}, .freedByClearing = 40 * kMB};
    // The half megabyte is dropped in the message, which names 25, while the 40 MB freed cover the
    // full request.
    EXPECT_TRUE(enough.messagesUi().checkForFreeSpace(static_cast<std::uint32_t>(25.5 * kMB)));
    ASSERT_EQ(enough.asked.size(), 1u);
    EXPECT_EQ(enough.asked[0], (std::vector<std::string>{"Clear History", "OK"}));
    EXPECT_NE(enough.messages[0].find("at least 25 MB"), std::string::npos) << enough.messages[0];

    Disk still{.free = 0, .history = 5, .answers = {0}, .freedByClearing = 1 * kMB};
    EXPECT_FALSE(still.messagesUi().checkForFreeSpace(25 * kMB));
    EXPECT_EQ(still.asked.size(), 1u) << "no second dialog once the history is gone";

    // With both buttons offered, index 1 is OK, which gives up without clearing; with OK alone it
    // is index 0.
    Disk ok{.free = 0, .history = 5, .answers = {1}};
    EXPECT_FALSE(ok.messagesUi().checkForFreeSpace(25 * kMB));
}

TEST(DiskCheck, SpaceThatGrowsWhileItIsCheckedAsksForTheShortfallOfOneReading)
{
    // 5 MB free when looked at, 40 MB a moment later: the message is about
    // the first reading, never a shortfall that wrapped around.
    Disk disk{.free = 40 * kMB, .history = 1, .answers = {0}, .reads = {5 * kMB, 40 * kMB}};
    // The first round reads 5 MB and asks for 30 − 5 = 25; the round after the answer reads 40 and
    // passes.
    EXPECT_TRUE(disk.messagesUi().checkForFreeSpace(30 * kMB)) << "the next round finds enough";
    ASSERT_EQ(disk.messages.size(), 1u);
    EXPECT_NE(disk.messages[0].find("at least 25 MB"), std::string::npos) << disk.messages[0];
}

}  // namespace

namespace {

TEST(ModalQuestions, ThePhotosPropertiesWaitWhileAMessageOrTheDiskQuestionIsOpen)
{
    std::vector<bool> allowedWhileAsked;
    app::ModalMessages* shown = nullptr;
    app::ModalMessages messages({[&](const std::string&, const std::vector<std::string>&) {
                                     allowedWhileAsked.push_back(shown->allowExifDialog());
                                     return 0;
                                 },
                                 [] { return std::uint64_t{0}; }, [] { return 1; }, {}, {}});
    shown = &messages;
    EXPECT_TRUE(messages.allowExifDialog());
    messages.displayModalMessage("A message");
    EXPECT_FALSE(messages.checkForFreeSpace(kMB));
    EXPECT_EQ(allowedWhileAsked, (std::vector<bool>{false, false}));
    EXPECT_TRUE(messages.allowExifDialog()) << "allowed again once answered";
}

}  // namespace

namespace {

// A write that the disk refused is told by the free-space question when the
// question comes before the report is shown, or while it stands: the user
// reads that the disk is short once. A report that comes after the question
// is told; the question claims the store's untold failure as it opens.
TEST(ModalQuestions, AWriteFailureReportedBeforeOrWhileTheDiskQuestionStandsIsToldByIt)
{
    constexpr const char* kRefused = "The undo data could not be saved. Check your disk.";
    std::vector<std::string> shown;
    int claims = 0;
    app::ModalMessages* messages = nullptr;
    app::ModalMessages ui({[&](const std::string& text, const std::vector<std::string>&) {
                               shown.push_back(text);
                               // The second dialog is the disk question, since the plain message
                               // came first. Were this report told, it would open a third dialog
                               // from inside the second.
                               if (shown.size() == 2)  // reported while the question stands
                                   messages->tellWriteFailure(kRefused, app::ModalMessages::storageQuestionMarks());
                               return 0;
                           },
                           [] { return std::uint64_t{0}; }, [] { return 1; }, {}, {}, {}, [&] { ++claims; }});
    messages = &ui;
    // Taken before the question opens, so the report made with it below counts as already told; a
    // mark read afterwards gets its own message.
    const std::uint64_t beforeTheQuestion = app::ModalMessages::storageQuestionMarks();
    ui.displayModalMessage("A message first");
    EXPECT_FALSE(ui.checkForFreeSpace(kMB));
    EXPECT_EQ(claims, 1) << "the question claims the failure it tells";
    ui.tellWriteFailure(kRefused, beforeTheQuestion);
    ASSERT_EQ(shown.size(), 2u) << "reported before the question and shown after it: told by it";
    EXPECT_NE(shown[1].find("Not enough storage"), std::string::npos) << shown[1];
    ui.tellWriteFailure(kRefused, app::ModalMessages::storageQuestionMarks());
    ASSERT_EQ(shown.size(), 3u) << "reported after the question: told";
    EXPECT_EQ(shown[2], kRefused);
}

}  // namespace
