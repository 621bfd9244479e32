#include "core/shuffle.h"

#include "core/questionfile.h"

#include <algorithm>
#include <array>
#include <climits>
#include <chrono>

namespace pelimo {

RandomGenerator::RandomGenerator()
    : m_engine(static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()))
{
}

RandomGenerator::RandomGenerator(std::uint64_t seed) : m_engine(seed) {}

int RandomGenerator::draw(int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(m_engine);
}

std::uint32_t RandomGenerator::drawSeed()
{
    return std::uniform_int_distribution<std::uint32_t>()(m_engine);
}

std::uint32_t chooseSeed()
{
    std::random_device device;
    return std::uniform_int_distribution<std::uint32_t>()(device);
}

void shuffleQuestions(QList<QByteArray> &questionList, const QList<QByteArray> &fileOrderList,
                      int questionCount, RandomGenerator &random)
{
    const int n = std::clamp<qsizetype>(questionCount, 0,
                                        std::min<qsizetype>(kMaxQuestions, fileOrderList.size()));
    // Draw positions until an unused one comes up: each of the n! orders is equally likely.
    std::array<bool, kMaxQuestions> used{};
    std::array<int, kMaxQuestions> permutation{};
    for (int k = 0; k < n; ++k) {
        int r;
        do {
            r = random.draw(n);
        } while (used[r]);
        used[r] = true;
        permutation[k] = r;
    }
    for (int i = 0; i < n; ++i)
        questionList[i] = fileOrderList[permutation[i]];
}

void drawQuestionNumbers(qsizetype poolSize, int count, RandomGenerator &random, int *chosen)
{
    const int n = std::clamp<qsizetype>(count, 0, std::min<qsizetype>(kMaxQuestions, poolSize));
    const int size = static_cast<int>(std::min<qsizetype>(poolSize, INT_MAX));
    // Draws until an unused line comes up: no table of the whole pool per sheet, which may
    // hold millions of lines.
    for (int k = 0; k < n; ++k) {
        int r;
        do {
            r = random.draw(size);
        } while (std::find(chosen, chosen + k, r) != chosen + k);
        chosen[k] = r;
    }
}

} // namespace pelimo
