#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <TavixSDK/TavixSDKExport.h>
#include <TavixSDK/TavixSDKTypes.h>

namespace TavixSDK {

// A measurement region in pixel coordinates of the frame. Every shape turns
// itself into an ordered pixel list; pointsPtr computes that list once per
// object and shares it with every copy made afterwards.
//
// The order of the virtual operations is part of the binary interface.
class TAVIX_SDK_API Region {
public:
    using PointList = std::vector<Coordinate2D>;
    using PointListPtr = std::shared_ptr<PointList>;

    Region();
    Region(const Region& other);
    Region& operator=(const Region& other);

    virtual ~Region();
    virtual bool isNull() const = 0;
    // Computes the list afresh; never touches the cache.
    virtual PointList points() const = 0;
    // Computes the list on the first call and returns the same list from then
    // on. Not safe to call from two threads while the cache is still empty.
    virtual PointListPtr pointsPtr();
    // (0xFFFFFFFF, 0xFFFFFFFF) when the shape has no centre pixel.
    virtual Coordinate2D centerPoint() const = 0;
    // Same shape class and same geometry; the caches are not compared.
    virtual bool equal(const Region* other) = 0;
    // A new object sharing this one's cache; the caller deletes it.
    virtual Region* clone() const = 0;

protected:
    PointListPtr pointsCache;
};

// Copies and moves of every shape copy the geometry and share the cache the
// source held at that moment; a move leaves its source untouched.

class TAVIX_SDK_API PointRegion : public Region {
public:
    explicit PointRegion(const Coordinate2D& point);
    PointRegion(const PointRegion& other);
    PointRegion(PointRegion&& other) noexcept;
    PointRegion& operator=(const PointRegion& other);
    PointRegion& operator=(PointRegion&& other) noexcept;
    ~PointRegion() override;

    bool isNull() const override;
    PointList points() const override;
    Coordinate2D centerPoint() const override;
    bool equal(const Region* other) override;
    Region* clone() const override;

private:
    Coordinate2D point;
};

class TAVIX_SDK_API LineRegion : public Region {
public:
    LineRegion(const Coordinate2D& start, const Coordinate2D& end);
    LineRegion(const LineRegion& other);
    LineRegion(LineRegion&& other) noexcept;
    LineRegion& operator=(const LineRegion& other);
    LineRegion& operator=(LineRegion&& other) noexcept;
    ~LineRegion() override;

    bool isNull() const override;
    PointList points() const override;
    Coordinate2D centerPoint() const override;
    bool equal(const Region* other) override;
    Region* clone() const override;

private:
    Coordinate2D start;
    Coordinate2D end;
};

class TAVIX_SDK_API FoldLineRegion : public Region {
public:
    static constexpr uint32_t MaxVertices = 10;

    // Keeps the first min(n, 10) vertices. A null pointer holds no vertices.
    explicit FoldLineRegion(const std::vector<Coordinate2D>& vertices);
    FoldLineRegion(const Coordinate2D* vertices, uint32_t count);
    FoldLineRegion(const FoldLineRegion& other);
    FoldLineRegion(FoldLineRegion&& other) noexcept;
    FoldLineRegion& operator=(const FoldLineRegion& other);
    FoldLineRegion& operator=(FoldLineRegion&& other) noexcept;
    ~FoldLineRegion() override;

    bool isNull() const override;
    PointList points() const override;
    Coordinate2D centerPoint() const override;
    bool equal(const Region* other) override;
    Region* clone() const override;

private:
    uint32_t vertexCount = 0;
    Coordinate2D vertexData[MaxVertices];
};

class TAVIX_SDK_API RectRegion : public Region {
public:
    explicit RectRegion(const Rectangle& rect);
    RectRegion(const RectRegion& other);
    RectRegion(RectRegion&& other) noexcept;
    RectRegion& operator=(const RectRegion& other);
    RectRegion& operator=(RectRegion&& other) noexcept;
    ~RectRegion() override;

    bool isNull() const override;
    PointList points() const override;
    Coordinate2D centerPoint() const override;
    bool equal(const Region* other) override;
    Region* clone() const override;

    // All four edges inclusive; false everywhere for reversed corners.
    bool contains(const Coordinate2D& p) const;
    Rectangle boundingRect() const;

private:
    Rectangle rect;
};

class TAVIX_SDK_API PolygonRegion : public Region {
public:
    static constexpr uint32_t MaxVertices = 10;

    // Keeps the first min(n, 10) vertices. A null pointer holds no vertices.
    explicit PolygonRegion(const std::vector<Coordinate2D>& vertices);
    PolygonRegion(const Coordinate2D* vertices, uint32_t count);
    PolygonRegion(const PolygonRegion& other);
    PolygonRegion(PolygonRegion&& other) noexcept;
    PolygonRegion& operator=(const PolygonRegion& other);
    PolygonRegion& operator=(PolygonRegion&& other) noexcept;
    ~PolygonRegion() override;

    bool isNull() const override;
    PointList points() const override;
    Coordinate2D centerPoint() const override;
    bool equal(const Region* other) override;
    Region* clone() const override;

    // Boundary pixels are inside; self-crossing polygons follow even-odd.
    bool contains(const Coordinate2D& p) const;
    Rectangle boundingRect() const;

private:
    uint32_t vertexCount = 0;
    Coordinate2D vertexData[MaxVertices];
};

class TAVIX_SDK_API EllipseRegion : public Region {
public:
    // The rectangle that bounds the ellipse.
    explicit EllipseRegion(const Rectangle& rect);
    EllipseRegion(const EllipseRegion& other);
    EllipseRegion(EllipseRegion&& other) noexcept;
    EllipseRegion& operator=(const EllipseRegion& other);
    EllipseRegion& operator=(EllipseRegion&& other) noexcept;
    ~EllipseRegion() override;

    bool isNull() const override;
    PointList points() const override;
    Coordinate2D centerPoint() const override;
    bool equal(const Region* other) override;
    Region* clone() const override;

    bool contains(const Coordinate2D& p) const;
    Rectangle boundingRect() const;

private:
    Rectangle rect;
};

}  // namespace TavixSDK
