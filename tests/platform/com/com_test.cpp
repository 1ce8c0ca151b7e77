/*
 * Checks what callers of the COM layer rely on: the result codes, the reference counts, and
 * outputs that are null after a failure. A test sets a status in InjectedFaults(), makes the call
 * that should report it, and looks at both the result and the output pointer. Outputs start as
 * junk non-null pointers, since a null start could not show that the failing call cleared them.
 * Objects needed by later calls are reached through the fixture's drawing_.
 */
#include "platform/com/com.h"

#include <gtest/gtest.h>

#include "platform/directdraw/direct_draw.h"
#include "platform/win32/fault_injection.h"
#include "platform_test_support.h"

namespace platform_test {
namespace {

class ComTest : public PlatformTest {};

TEST_F(ComTest, SecondInitialisationReportsAlreadyInitialised) {
  // S_FALSE is accepted here because COM may already be initialised on this thread; after this
  // call the next one must answer S_FALSE in either case.
  const HRESULT first = CoInitialize(nullptr);
  EXPECT_TRUE(first == S_OK || first == S_FALSE);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
}

TEST_F(ComTest, CreateInstanceHandsOutOnlyTheFactory) {
  constexpr CLSID kOtherClass = {0x12345678, 0x1, 0x2, {0, 1, 2, 3, 4, 5, 6, 7}};
  // Only the address of outer matters: it is the non-null aggregation pointer and also the junk
  // start value of object.
  int outer = 0;
  struct Case {
    const char* name;
    const CLSID* classId;
    void* outer;
    const IID* interfaceId;
    HRESULT fault;
    HRESULT expected;
  };
  const Case cases[] = {
      {"factory", &CLSID_DirectDrawFactory, nullptr, &IID_IDirectDrawFactory, S_OK, S_OK},
      {"other class", &kOtherClass, nullptr, &IID_IDirectDrawFactory, S_OK, REGDB_E_CLASSNOTREG},
      {"other interface", &CLSID_DirectDrawFactory, nullptr, &IID_IDirectDraw3, S_OK, E_NOINTERFACE},
      {"aggregation", &CLSID_DirectDrawFactory, &outer, &IID_IDirectDrawFactory, S_OK, CLASS_E_NOAGGREGATION},
      {"injected fault", &CLSID_DirectDrawFactory, nullptr, &IID_IDirectDrawFactory, E_OUTOFMEMORY,
       E_OUTOFMEMORY},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Set on every pass, S_OK included, so that a row never runs with the fault of the row before
    // it.
    platform::InjectedFaults().coCreateInstance = test.fault;
    void* object = &outer;  // anything but null, to see that a failure clears it
    EXPECT_EQ(CoCreateInstance(*test.classId, test.outer, CLSCTX_INPROC_SERVER, *test.interfaceId, &object),
              test.expected);
    if (test.expected == S_OK) {
      ASSERT_NE(object, nullptr);
      // A count of 0 shows that creation handed out exactly one reference, and it gives the
      // factory back.
      EXPECT_EQ(static_cast<IDirectDrawFactory*>(object)->Release(), 0u);
    } else {
      EXPECT_EQ(object, nullptr);
    }
  }
}

TEST_F(ComTest, DrawingObjectFaultsLeaveNullOutputs) {
  void* object = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_DirectDrawFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectDrawFactory,
                             &object),
            S_OK);
  drawing_.factory = static_cast<IDirectDrawFactory*>(object);

  platform::InjectedFaults().createDirectDraw = DDERR_NODIRECTDRAWHW;
  // A junk value to be overwritten, never called through.
  IDirectDraw* directDraw = reinterpret_cast<IDirectDraw*>(this);
  EXPECT_EQ(drawing_.factory->CreateDirectDraw(nullptr, nullptr, DDSCL_NORMAL, 0, nullptr, &directDraw),
            DDERR_NODIRECTDRAWHW);
  EXPECT_EQ(directDraw, nullptr);

  // Without this reset the creation below would fail with the same injected status.
  platform::InjectedFaults() = {};
  ASSERT_EQ(drawing_.factory->CreateDirectDraw(nullptr, nullptr, DDSCL_NORMAL, 0, nullptr, &directDraw),
            DD_OK);
  platform::InjectedFaults().queryInterface = E_NOINTERFACE;
  void* drawing = this;
  EXPECT_EQ(directDraw->QueryInterface(IID_IDirectDraw3, &drawing), E_NOINTERFACE);
  EXPECT_EQ(drawing, nullptr);
  // The creation gave one reference and the failed query must add none, so a single Release
  // reaches 0.
  EXPECT_EQ(directDraw->Release(), 0u);
}

TEST_F(ComTest, DrawingObjectOutlivesTheFirstInterface) {
  StartDrawing(nullptr);  // releases the IDirectDraw after the query
  ASSERT_NE(drawing_.directDraw, nullptr);
  IDirectDrawSurface* surface = MakeOffscreen(4, 4);
  ASSERT_NE(surface, nullptr);
  // The interface and one surface hold the object: one more reference taken and given back.
  EXPECT_EQ(drawing_.directDraw->AddRef(), 3u);
  // With two references held, the calls answer 3 and 2; one left over from the first interface
  // would make them 4 and 3.
  EXPECT_EQ(drawing_.directDraw->Release(), 2u);
}

TEST_F(ComTest, SurfaceCreationFaultsLeaveNullOutputs) {
  OpenWindow();
  StartDrawing(nullptr);
  DDSURFACEDESC description = test_common::PrimaryDescription();
  IDirectDrawSurface* surface = reinterpret_cast<IDirectDrawSurface*>(this);
  platform::InjectedFaults().createPrimarySurface = DDERR_OUTOFMEMORY;
  EXPECT_EQ(drawing_.directDraw->CreateSurface(&description, &surface, nullptr), DDERR_OUTOFMEMORY);
  EXPECT_EQ(surface, nullptr);

  // The primary fault has to go before the offscreen one is set, or MakePrimary at the end would
  // fail too.
  platform::InjectedFaults() = {};
  platform::InjectedFaults().createOffscreenSurface = DDERR_INVALIDPARAMS;
  description = test_common::OffscreenDescription(1600, 1200);
  surface = reinterpret_cast<IDirectDrawSurface*>(this);
  EXPECT_EQ(drawing_.directDraw->CreateSurface(&description, &surface, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(surface, nullptr);
  // The primary surface is not an offscreen one: it still comes.
  EXPECT_NE(MakePrimary(), nullptr);
}

}  // namespace
}  // namespace platform_test
