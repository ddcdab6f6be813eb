// A set of colours stored by index, filled with defaults when created. Subclasses give the
// list of colours and the effective colour of an index.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window/ktypes.h"

namespace dhe {

constexpr TKColor clNone = 0x1FFFFFFF;

struct TKColorSpec {
  TKColor Default = clNone;
  std::string Name;
};

class TKCustomColors {
 public:
  TKCustomColors() = default;
  virtual ~TKCustomColors() = default;

  // Fills the colours with their defaults; subclasses call it at the end of construction.
  void Initialize();

  virtual TKColorSpec ColorSpec(int index) const = 0;
  virtual int MaxIndex() const = 0;
  // The colour as drawn, after the subclass's scheme.
  virtual TKColor Color(int index) const { return StoredColor(index); }

  TKColor StoredColor(int index) const;
  void SetColor(int index, TKColor value);
  void Assign(const TKCustomColors& source);

  // Called after a stored colour changed or the whole set was assigned.
  std::function<void()> OnChanged;

 protected:
  virtual void ColorChanged(int index);

 private:
  std::vector<TKColor> colors_;
};

}  // namespace dhe
