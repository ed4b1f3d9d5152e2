// An in-memory picture that plots draw on, and its encoding as a PNG file a person can look at.
#pragma once

#include "engine/project/CTMPlotSurface.h"

#include <cstdint>
#include <string>
#include <vector>

class CTMRaster : public CTMPlotSurface
{
public:
    // A width by height picture, every pixel the background colour.
    CTMRaster(int nWidth, int nHeight, COLORREF background);

    RECT GetPaintRect() const override;
    COLORREF SelectPen(COLORREF colour) override;
    void MoveTo(int x, int y) override;
    // Both ends are drawn; pixels outside the picture are left out.
    void LineTo(int x, int y) override;

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // The background colour outside the picture.
    COLORREF GetPixel(int x, int y) const;
    // The number of pixels of that colour.
    int Count(COLORREF colour) const;
    // An 8-bit RGB PNG of the picture; the same picture always gives the same bytes.
    std::vector<uint8_t> EncodePng() const;
    bool WritePng(const std::string& path) const;

private:
    void SetPixel(int x, int y);

    int m_nWidth;
    int m_nHeight;
    COLORREF m_background;
    COLORREF m_pen = 0;
    int m_nX = 0;
    int m_nY = 0;
    std::vector<COLORREF> m_pixels;
};
