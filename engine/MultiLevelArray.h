#pragma once

// Nested heap arrays of one to four levels (an array of row pointers, each row
// an array, ...). The arrays do not know their shape: callers pass it again
// when freeing or renewing. Leaves are zero-filled when made. A null top
// pointer means "no array"; every delete and renew accepts it.
//
// These allocate: use them for shape changes only, never per sample.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// ---- make ----

template <typename T>
T* newArray1D(int32_t count)
{
    return new T[static_cast<size_t>(std::max(count, 0))]();
}

template <typename T>
T** newArray2D(int32_t rows, int32_t cols)
{
    T** array = newArray1D<T*>(rows);
    for (int32_t r = 0; r < rows; ++r)
        array[r] = newArray1D<T>(cols);
    return array;
}

template <typename T>
T*** newArray3D(int32_t d1, int32_t d2, int32_t d3)
{
    T*** array = newArray1D<T**>(d1);
    for (int32_t i = 0; i < d1; ++i)
        array[i] = newArray2D<T>(d2, d3);
    return array;
}

template <typename T>
T**** newArray4D(int32_t d1, int32_t d2, int32_t d3, int32_t d4)
{
    T**** array = newArray1D<T***>(d1);
    for (int32_t i = 0; i < d1; ++i)
        array[i] = newArray3D<T>(d2, d3, d4);
    return array;
}

// ---- free ----

template <typename T>
void deleteArray1D(T*& array)
{
    delete[] array;
    array = nullptr;
}

template <typename T>
void deleteArray2D(T**& array, int32_t rows)
{
    if (array == nullptr)
        return;
    for (int32_t r = 0; r < rows; ++r)
        delete[] array[r];
    deleteArray1D(array);
}

template <typename T>
void deleteArray3D(T***& array, int32_t d1, int32_t d2)
{
    if (array == nullptr)
        return;
    for (int32_t i = 0; i < d1; ++i)
        deleteArray2D(array[i], d2);
    deleteArray1D(array);
}

template <typename T>
void deleteArray4D(T****& array, int32_t d1, int32_t d2, int32_t d3)
{
    if (array == nullptr)
        return;
    for (int32_t i = 0; i < d1; ++i)
        deleteArray3D(array[i], d2, d3);
    deleteArray1D(array);
}

// ---- renew: free with the old shape, make the new one zeroed (contents never kept) ----

template <typename T>
void renewArray1D(T*& array, int32_t count)
{
    deleteArray1D(array);
    array = newArray1D<T>(count);
}

template <typename T>
void renewArray2D(T**& array, int32_t oldRows, int32_t newRows, int32_t cols)
{
    deleteArray2D(array, oldRows);
    array = newArray2D<T>(newRows, cols);
}

template <typename T>
void renewArray3D(T***& array, int32_t oldD1, int32_t oldD2, int32_t newD1, int32_t newD2,
                  int32_t newD3)
{
    deleteArray3D(array, oldD1, oldD2);
    array = newArray3D<T>(newD1, newD2, newD3);
}

template <typename T>
void renewArray4D(T****& array, int32_t oldD1, int32_t oldD2, int32_t oldD3, int32_t newD1,
                  int32_t newD2, int32_t newD3, int32_t newD4)
{
    deleteArray4D(array, oldD1, oldD2, oldD3);
    array = newArray4D<T>(newD1, newD2, newD3, newD4);
}

// ---- rings (circular buffers) resized with their contents kept in read order ----

// Copies the ring `from` (length oldLength, next read at readPos) into `to`
// (length newLength, zeroed) so that `to` starts with the sample that would be
// read next; samples farthest from the read position are dropped when shorter.
inline void copyRingInReadOrder(const float* from, int32_t readPos, int32_t oldLength, float* to,
                                int32_t newLength)
{
    const int32_t p = std::clamp(readPos, 0, std::max(oldLength, 0));
    const int32_t head = std::max(0, std::min(oldLength - p, newLength));
    const int32_t tail = std::max(0, std::min(p, newLength - head));
    if (head > 0)
        std::memcpy(to, from + p, static_cast<size_t>(head) * sizeof(float));
    if (tail > 0)
        std::memcpy(to + head, from, static_cast<size_t>(tail) * sizeof(float));
}

// Resizes every ring whose length changed; a resized ring's read position becomes 0.
inline void resizeRingArray2D(int32_t** readPos, float*** rings, int32_t rows, int32_t cols,
                              int32_t** oldLength, int32_t** newLength)
{
    if (rings == nullptr)
        return;
    for (int32_t r = 0; r < rows; ++r)
    {
        if (rings[r] == nullptr)
            continue;
        for (int32_t k = 0; k < cols; ++k)
        {
            if (rings[r][k] == nullptr || newLength[r][k] == oldLength[r][k])
                continue;
            float* ring = newArray1D<float>(newLength[r][k]);
            copyRingInReadOrder(rings[r][k], readPos[r][k], oldLength[r][k], ring, newLength[r][k]);
            deleteArray1D(rings[r][k]);
            rings[r][k] = ring;
            readPos[r][k] = 0;
        }
    }
}

// The same for a list of rings sharing one length and read position; the caller
// sets its own read position to 0 afterwards.
inline void resizeRingArray1D(int32_t readPos, float** rings, int32_t count, int32_t oldLength,
                              int32_t newLength)
{
    if (rings == nullptr || newLength == oldLength)
        return;
    for (int32_t k = 0; k < count; ++k)
    {
        if (rings[k] == nullptr)
            continue;
        float* ring = newArray1D<float>(newLength);
        copyRingInReadOrder(rings[k], readPos, oldLength, ring, newLength);
        deleteArray1D(rings[k]);
        rings[k] = ring;
    }
}
