// The order of the questions on a sheet: file order, or a uniformly random order of the
// first questionCount lines (lines after the twentieth never take part), or questions drawn
// from a pool of any size.
#pragma once

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <random>

namespace pelimo {

// The program's one pseudo-random generator, seeded once per run.
class RandomGenerator {
public:
    RandomGenerator();                       // seeded from the high-resolution clock
    explicit RandomGenerator(std::uint64_t seed);
    int draw(int n);                         // uniform in 0 .. n-1, n >= 1
    // A seed for a generator of its own, drawn from this one: what a print records to be
    // made again.
    std::uint32_t drawSeed();

private:
    std::mt19937_64 m_engine;
};

// A seed for a run that was given none, from the system's source of randomness: at most ten
// digits, so that a teacher can type it again.
std::uint32_t chooseSeed();

// Lines 0 .. questionCount-1 of questionList become a random order of the same lines of
// fileOrderList. questionList must already be a copy of fileOrderList.
void shuffleQuestions(QList<QByteArray> &questionList, const QList<QByteArray> &fileOrderList,
                      int questionCount, RandomGenerator &random);

// The questions a sheet draws from a pool, by line number: `count` (at most twenty) different
// numbers in 0 .. poolSize-1 into chosen[0 .. count-1], drawn at random: every choice of
// them, in every order, is equally likely.
void drawQuestionNumbers(qsizetype poolSize, int count, RandomGenerator &random, int *chosen);

} // namespace pelimo
