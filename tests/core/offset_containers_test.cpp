// The offset-indexed containers: the index ranges a caller asks for, one
// contiguous row-major block per matrix, and the three-line report with
// status 1 when a request works out to zero elements or less.

#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "core/failure.hpp"
#include "core/offset_containers.hpp"

namespace {

// Addresses compared as addresses, never printed as character strings.
template <typename T>
const void* at(const T* p)
{
    return p;
}

TEST(OffsetVector, RangeFromZeroKeepsASpareElementAtTheBlockStart)
{
    CharVector v = cvector(0, 4);
    ASSERT_EQ(v.block_size(), 6);  // five indices and the spare one
    EXPECT_EQ(at(&v[0]), at(v.block() + 1));
    EXPECT_EQ(at(&v[4]), at(v.block() + 5));

    v.block()[0] = '#';
    for (int i = 0; i <= 4; ++i)
        v[i] = static_cast<char>('a' + i);
    EXPECT_EQ(v.block()[0], '#');
    EXPECT_EQ(std::string(&v[0], 5), "abcde");
}

TEST(OffsetVector, IntAndFloatVectorsOverNegativeAndPositiveStarts)
{
    IntVector counts = ivector(-2, 2);
    FloatVector weights = fvector(1, 3);
    ASSERT_EQ(counts.block_size(), 6);
    ASSERT_EQ(weights.block_size(), 4);
    for (int i = -2; i <= 2; ++i)
        counts[i] = 10 * i;
    for (int i = 1; i <= 3; ++i)
        weights[i] = 0.5f * static_cast<float>(i);
    EXPECT_EQ(at(&counts[-2]), at(counts.block() + 1));
    EXPECT_EQ(at(&counts[2]), at(counts.block() + 5));
    EXPECT_EQ(counts[-2], -20);
    EXPECT_EQ(counts[2], 20);
    EXPECT_EQ(at(&weights[3]), at(weights.block() + 3));
    EXPECT_EQ(weights[3], 1.5f);
}

// Row i's last element is directly followed by row i + 1's first, and the
// bottom-right element closes the block: a matrix is one row-major run.
template <typename Matrix>
void expect_one_row_major_block(const Matrix& m)
{
    const int ncol = m.column_high() - m.column_low() + 1;
    EXPECT_EQ(at(&m[m.row_low()][m.column_low()]), at(m.block() + 1));
    for (int i = m.row_low(); i < m.row_high(); ++i)
        EXPECT_EQ(at(&m[i][m.column_high()] + 1), at(&m[i + 1][m.column_low()])) << "after row " << i;
    EXPECT_EQ(at(&m[m.row_high()][m.column_high()]), at(m.block() + m.block_size() - 1));
    EXPECT_EQ(m.block_size(), std::int64_t{m.row_high() - m.row_low() + 1} * ncol + 1);
}

TEST(OffsetMatrix, CharacterMatrixIsOneRowMajorBlock)
{
    CharMatrix m = cmatrix(1, 3, 1, 4);
    expect_one_row_major_block(m);
    EXPECT_EQ(at(&m[1][4] + 1), at(&m[2][1]));
    EXPECT_EQ(at(&m[3][4]), at(m.block() + 12));

    m.block()[0] = '#';
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j)
            m[i][j] = static_cast<char>('A' + 4 * (i - 1) + (j - 1));
    EXPECT_EQ(m.block()[0], '#');
    EXPECT_EQ(std::string(&m[1][1], 12), "ABCDEFGHIJKL");
}

// The pages of a large matrix are made on several threads, 2 MiB at a time,
// whatever the block's alignment: nothing is written outside the block (the
// sanitizer build checks every byte), and the matrix is filled as ever.
TEST(OffsetMatrix, PagesMadeOnSeveralThreadsStayInsideTheBlock)
{
    for (const int columns : {4099, 1 << 20}) {
        CharMatrix m = cmatrix(1, 7, 1, columns);
        make_pages(m, 3);
        for (int i = 1; i <= 7; ++i)
            std::memset(&m[i][1], 'A' + i, static_cast<std::size_t>(columns));
        for (int i = 1; i <= 7; ++i)
            EXPECT_EQ(std::string(&m[i][1], static_cast<std::size_t>(columns)),
                      std::string(static_cast<std::size_t>(columns), static_cast<char>('A' + i)));
    }
}

TEST(OffsetMatrix, FloatMatricesFromZeroAndFromOne)
{
    FloatMatrix from_zero = fmatrix(0, 2, 0, 3);
    FloatMatrix stats = fmatrix(1, 4, 1, 9);
    expect_one_row_major_block(from_zero);
    expect_one_row_major_block(stats);
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 3; ++j)
            from_zero[i][j] = static_cast<float>(10 * i + j);
    EXPECT_EQ(from_zero[2][3], 23.0f);
    EXPECT_EQ(from_zero.block()[12], 23.0f);
    // Given back through the first entries of both blocks (row -1, element
    // [0][-1]) when they go; a mismatch would show under the address
    // sanitizer.
}

// A locus without alleles asks for rows 1..0: the tables exist, hold only
// their spare entries, and are given back cleanly. An empty column range or vector
// range likewise leaves only the spare element.
TEST(OffsetContainers, EmptyRangesGiveOnlyTheSpareElement)
{
    CharMatrix no_rows = cmatrix(1, 0, 1, 4);
    FloatMatrix no_alleles = fmatrix(1, 0, 1, 2);
    FloatMatrix no_columns = fmatrix(1, 3, 1, 0);
    CharVector no_symbols = cvector(1, 0);
    EXPECT_EQ(no_rows.block_size(), 1);
    EXPECT_EQ(no_alleles.block_size(), 1);
    EXPECT_EQ(no_columns.block_size(), 1);
    EXPECT_EQ(no_symbols.block_size(), 1);
    EXPECT_NE(no_rows.block(), nullptr);
    EXPECT_NE(no_symbols.block(), nullptr);
}

struct RefusedRequest {
    const char* what;
    std::function<void()> request;
    const char* message;  // the middle line of the report
};

// A range that ends two or more below its start works out to a request of
// zero elements or less: refused like an exhausted heap, never an empty
// block, with the three-line report and status 1.
TEST(OffsetContainers, RefusedRequestFailsWithTheThreeLineReport)
{
    const RefusedRequest cases[] = {
        {"empty genotype file: rows 1..-1", [] { cmatrix(1, -1, 1, 4); }, "allocation failure 1 in cmatrix()"},
        {"rows present, columns 1..-1", [] { cmatrix(1, 2, 1, -1); }, "allocation failure 2 in cmatrix()"},
        {"float rows 1..-2", [] { fmatrix(1, -2, 1, 9); }, "allocation failure 1 in fmatrix()"},
        {"float columns 1..-1", [] { fmatrix(1, 1, 1, -1); }, "allocation failure 2 in fmatrix()"},
        {"cvector 1..-1", [] { cvector(1, -1); }, "allocation failure in cvector()"},
        {"ivector 1..-1", [] { ivector(1, -1); }, "allocation failure in ivector()"},
        {"fvector 5..2", [] { fvector(5, 2); }, "allocation failure in fvector()"},
    };
    for (const RefusedRequest& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.request();
            ADD_FAILURE() << "the request was granted";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.status(), 1);
            EXPECT_EQ(std::string(failure.what()),
                      std::string("Run-time error...\n") + c.message + "\n...now exiting to system...");
        }
    }
}

}  // namespace
