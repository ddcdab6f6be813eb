#include "editor/document/ksy/kksyreader.h"

#include <algorithm>
#include <limits>

#include "editor/document/ksy/kksyencoding.h"
#include "editor/document/ksy/kksyprocess.h"
#include "editor/document/ksy/kksyscope.h"

namespace dhe::ksy {

namespace {

// Counts a level of user types inside one another while one is read.
class TDepth {
 public:
  TDepth(int& depth, int most) : depth_(depth) {
    if (++depth_ > most) {
      --depth_;
      throw TKsyError("user types nest more than " + std::to_string(most) + " deep");
    }
  }
  ~TDepth() { --depth_; }
  TDepth(const TDepth&) = delete;
  TDepth& operator=(const TDepth&) = delete;

 private:
  int& depth_;
};

// Puts a stream's position back when an instance read elsewhere is done, however it ends.
class TKeepPos {
 public:
  explicit TKeepPos(TKsyStream& io) : io_(io), pos_(io.Pos()) {}
  ~TKeepPos() { io_.Seek(pos_); }
  TKeepPos(const TKeepPos&) = delete;
  TKeepPos& operator=(const TKeepPos&) = delete;

 private:
  TKsyStream& io_;
  std::int64_t pos_;
};

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (const char c : bytes.substr(0, 32)) {
    s += digits[(std::uint8_t(c) >> 4) & 15];
    s += digits[std::uint8_t(c) & 15];
    s += ' ';
  }
  if (!s.empty()) s.pop_back();
  return bytes.size() > 32 ? s + " ..." : s;
}

std::string NameOf(const TKsyAttr& attr) { return attr.Id.empty() ? std::string("a field") : "'" + attr.Id + "'"; }

bool Matches(const TKsyValue& on, const TKsyValue& key) {
  const auto integral = [](const TKsyValue& v) {
    return v.Kind() == TKsyKind::Int || v.Kind() == TKsyKind::Enum;
  };
  if (integral(on) && integral(key)) return on.AsInt() == key.AsInt();
  if (on.Kind() != key.Kind()) return false;
  switch (on.Kind()) {
    case TKsyKind::Bool: return on.AsBool() == key.AsBool();
    case TKsyKind::String: return on.AsString() == key.AsString();
    case TKsyKind::Bytes: return on.AsBytes() == key.AsBytes();
    case TKsyKind::Float: return on.AsFloat() == key.AsFloat();
    default: return false;
  }
}

std::string StripRight(std::string bytes, int pad) {
  while (!bytes.empty() && std::uint8_t(bytes.back()) == pad) bytes.pop_back();
  return bytes;
}

std::string Terminate(std::string bytes, int terminator, bool include) {
  const std::size_t at = bytes.find(char(terminator));
  if (at != std::string::npos) bytes.resize(at + (include ? 1 : 0));
  return bytes;
}

// Items that read no byte may repeat a counted number of times, up to this many.
constexpr std::int64_t kMostEmptyItems = 65536;

}  // namespace

void TKsyReader::Tick(const TKsyStream& io) {
  if (!limits_.KeepGoing || (++ticks_ & 1023) != 0) return;
  if (!limits_.KeepGoing(io.Shown(io.Pos()), total_)) throw TKsyError("the reading was stopped");
}

std::shared_ptr<TKsyObject> TKsyReader::NewObject(const TKsyTypeSpec& type, std::shared_ptr<TKsyStream> io,
                                                  TKsyObject* parent, std::vector<TKsyValue> params) {
  auto obj = std::make_shared<TKsyObject>(type, std::move(io), parent, parent ? parent->Root : nullptr);
  obj->Params = std::move(params);
  return obj;
}

void TKsyReader::ReadObject(const std::shared_ptr<TKsyObject>& out) {
  TKsyObject& obj = *out;
  const TDepth depth(depth_, limits_.MostDepth);
  Tick(*obj.Io);
  const TKsyTypeSpec& type = obj.Type;
  obj.Start = obj.Io->Pos();
  if (type.Endian == TKsyEndian::Le || type.Endian == TKsyEndian::Be) {
    obj.LittleEndian = type.Endian == TKsyEndian::Le;
  } else if (type.Endian == TKsyEndian::Switch && !type.OwnEndian) {
    if (obj.Parent) obj.LittleEndian = obj.Parent->LittleEndian;
  } else if (type.Endian == TKsyEndian::Switch) {
    const TKsyValue on = Eval(type.EndianSwitchOn, obj);
    for (const auto& [key, endian] : type.EndianCases) {
      if (!key || Matches(on, Eval(key, obj))) {
        obj.LittleEndian = endian == TKsyEndian::Le;
        break;
      }
    }
    if (!obj.LittleEndian)
      throw TKsyError("no byte order of '" + type.Name + "' fits at " + std::to_string(obj.Io->Shown(obj.Start)));
  }
  for (std::size_t i = 0; i < type.Seq.size(); ++i) {
    const TKsyAttr& attr = type.Seq[i];
    if (attr.If && !Eval(attr.If, obj).AsBool()) continue;
    TKsyField& field = obj.Fields[i];
    shown_ = &field;
    TKsyValue value = ReadAttr(obj, attr, obj.Io, field, i + 1 == type.Seq.size());
    field.Value = std::move(value);
    field.Present = true;
  }
  obj.End = obj.Io->Pos();
}

TKsyValue TKsyReader::ReadAttr(TKsyObject& obj, const TKsyAttr& attr, const std::shared_ptr<TKsyStream>& io,
                               TKsyField& field, bool mayPause) {
  if (attr.Repeat == TKsyRepeat::None) return ReadOne(obj, attr, io, field.Span, -1, &field);
  // The items read so far are seen while the rest are read, as the field's value.
  auto more = std::make_shared<TKsyMore>(TKsyMore{&obj, &attr, io, std::make_shared<std::vector<TKsyValue>>()});
  more->Start = io->Pos();
  field.Items.clear();
  field.Value = TKsyValue::GrowingArray(more->Items);
  if (attr.Repeat == TKsyRepeat::Expr) {
    more->Count = Eval(attr.RepeatExpr, obj).AsInt();
    if (more->Count > limits_.MostItems)
      throw TKsyError(NameOf(attr) + " would repeat " + std::to_string(more->Count) + " times");
    more->Items->reserve(std::size_t(std::clamp<std::int64_t>(more->Count, 0, 1 << 16)));
  }
  // A bit field's position within its byte is not kept between reads: those are read whole.
  const bool pause = mayPause && limits_.LazyItems > 0 && attr.Type.Kind != TKsyPrimitive::Bits;
  ReadItems(*more, field, pause ? limits_.LazyItems : std::numeric_limits<std::int64_t>::max());
  // The whole of a repeated field is counted in bytes, bit fields or not.
  field.Span = {io->Shown(more->Start), io->Pos() - more->Start};
  if (!more->Ended) {
    more->Pos = io->Pos();
    field.More = more;
  }
  return TKsyValue::GrowingArray(more->Items);
}

void TKsyReader::ReadItems(TKsyMore& more, TKsyField& field, std::int64_t most) {
  const TKsyAttr& attr = *more.Attr;
  TKsyStream& io = *more.Io;
  std::vector<TKsyValue>& items = *more.Items;
  const auto over = [&] {
    return (attr.Repeat == TKsyRepeat::Eos && io.Eof()) ||
           (attr.Repeat == TKsyRepeat::Expr && std::int64_t(items.size()) >= more.Count);
  };
  for (std::int64_t n = 0; n < most; ++n) {
    if (over()) break;
    const auto index = std::int64_t(items.size());
    if (index >= limits_.MostItems)
      throw TKsyError(NameOf(attr) + " repeats more than " + std::to_string(limits_.MostItems) + " times");
    TKsySpan span;
    shown_ = nullptr;  // an item being read is not seen until it is whole
    Tick(io);
    const std::int64_t before = io.BitPos();
    TKsyValue item = ReadOne(*more.Obj, attr, more.Io, span, index);
    items.push_back(std::move(item));
    field.Items.push_back(span);
    // An item that reads nothing would repeat to the end of a stream for ever.
    if (io.BitPos() == before && (attr.Repeat == TKsyRepeat::Eos || index >= kMostEmptyItems))
      throw TKsyError(NameOf(attr) + " repeats items that read no byte (item " + std::to_string(index) + " at " +
                      std::to_string(io.Shown(io.Pos())) + ")");
    if (attr.Repeat == TKsyRepeat::Until && Eval(attr.RepeatUntil, *more.Obj, &items.back(), index).AsBool()) {
      more.Ended = true;
      return;
    }
  }
  if (over()) more.Ended = true;
}

TKsyValue TKsyReader::ReadOne(TKsyObject& obj, const TKsyAttr& attr, const std::shared_ptr<TKsyStream>& io,
                              TKsySpan& span, std::int64_t index, TKsyField* field) {
  const std::int64_t startBit = io->BitPos(), start = io->Pos();
  TKsyValue value;
  const TKsyTypeRef* type = &attr.Type;
  if (attr.Contents) {
    const std::string bytes = io->ReadBytes(std::int64_t(attr.Contents->size()));
    if (bytes != *attr.Contents)
      throw TKsyError(NameOf(attr) + " at " + std::to_string(io->Shown(start)) + " should be [" + Hex(*attr.Contents) +
                      "] but is [" + Hex(bytes) + "]");
    value = TKsyValue::Bytes(bytes);
  } else if (attr.Switch) {
    const TKsyValue on = Eval(attr.Switch->On, obj, nullptr, index);
    type = nullptr;
    for (const TKsySwitch::Case& c : attr.Switch->Cases) {
      if (!c.Key || Matches(on, Eval(c.Key, obj, nullptr, index))) {
        type = &c.Type;
        break;
      }
    }
    if (type) {
      value = ReadTyped(obj, attr, *type, io, index);
    } else if (attr.Size || attr.SizeEos || attr.Terminator) {
      // No case fits: the bytes the field takes, as they are.
      value = TKsyValue::Bytes(ReadRawBytes(obj, attr, *io, index, false));
    }
  } else {
    value = ReadTyped(obj, attr, attr.Type, io, index);
  }
  if (type && type->Kind == TKsyPrimitive::Bits) {
    const std::int64_t first = startBit / 8, last = (io->BitPos() + 7) / 8;
    span = {io->Shown(first), last - first};
  } else {
    span = {io->Shown(start), io->Pos() - start};
  }
  if (attr.Valid.Present()) {
    // The check sees the field by its name as read.
    if (field) field->Value = value;
    Check(obj, attr, value, span.Offset, index);
  }
  return value;
}

TKsyValue TKsyReader::ReadTyped(TKsyObject& obj, const TKsyAttr& attr, const TKsyTypeRef& type,
                                const std::shared_ptr<TKsyStream>& io, std::int64_t index) {
  const auto withEnum = [&](std::int64_t v) {
    return attr.Enum ? TKsyValue::Enum(v, attr.Enum) : TKsyValue::Int(v);
  };
  switch (type.Kind) {
    case TKsyPrimitive::Int: {
      const bool le = type.Width == 1 || LittleEndian(obj, type, attr);
      if (type.Signed) return withEnum(io->ReadSigned(type.Width, le));
      const std::uint64_t v = io->ReadUnsigned(type.Width, le);
      if (v > std::uint64_t(INT64_MAX) && !attr.Enum) return TKsyValue::UInt(v);
      return withEnum(std::int64_t(v));
    }
    case TKsyPrimitive::Float:
      return TKsyValue::Float(io->ReadFloat(type.Width, LittleEndian(obj, type, attr)));
    case TKsyPrimitive::Bits: {
      const bool le = type.Endian == TKsyEndian::Unset ? obj.Type.BitLe : type.Endian == TKsyEndian::Le;
      const std::uint64_t v = le ? io->ReadBitsLe(type.Width) : io->ReadBitsBe(type.Width);
      if (type.Width == 1 && !attr.Enum) return TKsyValue::Bool(v != 0);
      if (v > std::uint64_t(INT64_MAX) && !attr.Enum) return TKsyValue::UInt(v);
      return withEnum(std::int64_t(v));
    }
    case TKsyPrimitive::Bytes:
      return TKsyValue::Bytes(ReadRawBytes(obj, attr, *io, index, false));
    case TKsyPrimitive::Str:
    case TKsyPrimitive::StrZ:
      return TKsyValue::String(DecodeKsyString(ReadRawBytes(obj, attr, *io, index, false), EncodingOf(obj, attr)));
    case TKsyPrimitive::None: break;
  }
  std::vector<TKsyValue> params;
  params.reserve(type.Args.size());
  for (const TKsyExprPtr& a : type.Args) params.push_back(Eval(a, obj, nullptr, index));
  std::shared_ptr<TKsyStream> sub = io;
  if (attr.Process.Kind != TKsyProcessKind::None) {
    sub = TKsyStream::OfBytes(Process(obj, attr, ReadRawBytes(obj, attr, *io, index, true), index));
  } else if (attr.Size && !attr.Terminator && !attr.PadRight) {
    sub = io->Substream(Eval(attr.Size, obj, nullptr, index).AsInt());
  } else if (attr.SizeEos && !attr.Terminator && !attr.PadRight) {
    sub = io->Substream(io->Size() - io->Pos());
  } else if (attr.Size || attr.SizeEos || attr.Terminator) {
    const std::int64_t shown = io->Shown(io->Pos());
    sub = TKsyStream::OfBytes(ReadRawBytes(obj, attr, *io, index, true), shown, io->Processed());
  }
  std::shared_ptr<TKsyObject> child = NewObject(*type.User, sub, &obj, std::move(params));
  child->Processed = attr.Process.Kind != TKsyProcessKind::None;
  // The object is its field's value while it is read: its own fields may look at it there.
  if (shown_) shown_->Value = TKsyValue::Object(child);
  shown_ = nullptr;
  ReadObject(child);
  return TKsyValue::Object(std::move(child));
}

std::string TKsyReader::ReadRawBytes(TKsyObject& obj, const TKsyAttr& attr, TKsyStream& io, std::int64_t index,
                                     bool forUserType) {
  std::string bytes;
  if (attr.Size || attr.SizeEos) {
    bytes = attr.Size ? io.ReadBytes(Eval(attr.Size, obj, nullptr, index).AsInt()) : io.ReadBytesFull();
    if (attr.PadRight) bytes = StripRight(std::move(bytes), *attr.PadRight);
    if (attr.Terminator) bytes = Terminate(std::move(bytes), *attr.Terminator, attr.Include);
  } else if (attr.Terminator) {
    bytes = io.ReadBytesTerm(*attr.Terminator, attr.Include, attr.Consume, attr.EosError);
  } else {
    throw TKsyError(attr.Where.Text() + ": " + NameOf(attr) + " needs a size, size-eos or a terminator");
  }
  if (!forUserType && attr.Process.Kind != TKsyProcessKind::None) bytes = Process(obj, attr, std::move(bytes), index);
  return bytes;
}

std::string TKsyReader::Process(TKsyObject& obj, const TKsyAttr& attr, std::string bytes, std::int64_t index) {
  const TKsyProcess& p = attr.Process;
  switch (p.Kind) {
    case TKsyProcessKind::Zlib: return Inflate(bytes);
    case TKsyProcessKind::Xor: return XorBytes(std::move(bytes), Eval(p.Args[0], obj, nullptr, index));
    case TKsyProcessKind::RotateLeft:
      return RotateBytes(std::move(bytes), int(Eval(p.Args[0], obj, nullptr, index).AsInt()));
    case TKsyProcessKind::RotateRight:
      return RotateBytes(std::move(bytes), -int(Eval(p.Args[0], obj, nullptr, index).AsInt()));
    default: throw TKsyError(attr.Where.Text() + ": the processing '" + p.Name + "' is not known");
  }
}

void TKsyReader::Check(TKsyObject& obj, const TKsyAttr& attr, const TKsyValue& value, std::int64_t at,
                       std::int64_t index) {
  const TKsyValid& v = attr.Valid;
  const auto fail = [&](const std::string& what) {
    throw TKsyError(NameOf(attr) + " at " + std::to_string(at) + " is not valid: " + what);
  };
  const auto compare = [&](const TKsyExprPtr& e) { return CompareValues(value, Eval(e, obj, &value, index)); };
  if (v.Eq && compare(v.Eq) != 0) fail("not equal to " + ExpressionText(*v.Eq));
  if (v.Min && compare(v.Min) < 0) fail("less than " + ExpressionText(*v.Min));
  if (v.Max && compare(v.Max) > 0) fail("greater than " + ExpressionText(*v.Max));
  if (!v.AnyOf.empty() &&
      std::none_of(v.AnyOf.begin(), v.AnyOf.end(), [&](const TKsyExprPtr& e) { return compare(e) == 0; }))
    fail("none of the values allowed");
  if (v.InEnum && !v.InEnum->Names.contains(value.AsInt())) fail("not a member of " + v.InEnum->Name);
  if (v.Expr && !Eval(v.Expr, obj, &value, index).AsBool()) fail(ExpressionText(*v.Expr));
}

bool TKsyReader::LittleEndian(const TKsyObject& obj, const TKsyTypeRef& type, const TKsyAttr& attr) const {
  if (type.Endian != TKsyEndian::Unset) return type.Endian == TKsyEndian::Le;
  if (!obj.LittleEndian) throw TKsyError(attr.Where.Text() + ": no byte order is given for " + NameOf(attr));
  return *obj.LittleEndian;
}

std::string TKsyReader::EncodingOf(const TKsyObject& obj, const TKsyAttr& attr) const {
  if (!attr.Encoding.empty()) return attr.Encoding;
  if (obj.Type.Encoding.empty()) throw TKsyError(attr.Where.Text() + ": no encoding is given for " + NameOf(attr));
  return obj.Type.Encoding;
}

TKsyValue TKsyReader::Instance(TKsyObject& obj, const TKsyAttr& attr) {
  if (const auto it = obj.InstanceValues.find(attr.Id); it != obj.InstanceValues.end()) return it->second.Field.Value;
  if (std::find(obj.InstancesBeingWorkedOut.begin(), obj.InstancesBeingWorkedOut.end(), attr.Id) !=
      obj.InstancesBeingWorkedOut.end())
    throw TKsyError(attr.Where.Text() + ": the instance '" + attr.Id + "' depends on itself");
  obj.InstancesBeingWorkedOut.push_back(attr.Id);
  // An instance is no field of the sequence being read: what it reads is shown nowhere else.
  struct TDone {
    std::vector<std::string>& list;
    TKsyField*& shown;
    TKsyField* was;
    ~TDone() {
      list.pop_back();
      shown = was;
    }
  } done{obj.InstancesBeingWorkedOut, shown_, shown_};
  shown_ = nullptr;
  TKsyObject::TInstance instance;
  TKsyField& field = instance.Field;
  field.Present = true;
  if (attr.If && !Eval(attr.If, obj).AsBool()) {
    field.Present = false;  // not there: null
  } else if (attr.Value) {
    field.Value = Eval(attr.Value, obj);
    if (attr.Enum && field.Value.Kind() == TKsyKind::Int) field.Value = TKsyValue::Enum(field.Value.AsInt(), attr.Enum);
  } else {
    const std::shared_ptr<TKsyStream> io = attr.Io ? Eval(attr.Io, obj).AsStream() : obj.Io;
    const TKeepPos keep(*io);
    if (attr.Pos) io->Seek(Eval(attr.Pos, obj).AsInt());
    field.Value = ReadAttr(obj, attr, io, field);
    instance.InFile = !io->Processed();
  }
  TKsyValue value = field.Value;
  obj.InstanceValues.emplace(attr.Id, std::move(instance));
  return value;
}

TKsyValue TKsyReader::Eval(const TKsyExprPtr& expr, TKsyObject& obj, const TKsyValue* item, std::int64_t index) {
  TKsyObjectScope scope(*this, obj, item, index);
  return Evaluate(*expr, scope);
}

bool KsyMoreToRead(const TKsyField& field) { return field.More != nullptr; }

void KsyReadMore(TKsyField& field, std::int64_t count, TKsyParseLimits limits) {
  if (!field.More) return;
  TKsyMore& more = *field.More;
  TKsyReader reader(std::move(limits));
  try {
    more.Io->Seek(more.Pos);
    reader.ReadItems(more, field, count);
  } catch (const TKsyError& e) {
    field.Error = e.what();
    more.Ended = true;
  }
  more.Pos = more.Io->Pos();
  field.Span.Size = more.Pos - more.Start;
  // The field ends its object's sequence: the object now ends where it does.
  if (more.Obj->Io == more.Io) more.Obj->End = more.Pos;
  if (more.Ended) field.More.reset();
}

TKsyValue KsyInstance(TKsyObject& obj, const TKsyAttr& attr, TKsyParseLimits limits) {
  TKsyReader reader(std::move(limits));
  return reader.Instance(obj, attr);
}

TKsyParseResult ParseKsy(const TKsySpecFile& spec, std::shared_ptr<TKsyStream> io, TKsyParseLimits limits) {
  TKsyReader reader(std::move(limits));
  reader.SetTotal(io->Size());
  TKsyParseResult result;
  result.Root = reader.NewObject(*spec.Top, std::move(io), nullptr, {});
  try {
    reader.ReadObject(result.Root);
  } catch (const TKsyError& e) {
    result.Error = e.what();
    result.Root->End = result.Root->Io->Pos();
  }
  return result;
}

}  // namespace dhe::ksy
