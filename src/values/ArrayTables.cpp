// Arrays as tables and matrices: splitting and joining by columns, union and intersection of
// keys, the matrix product and transposition, and the shape of integer keys.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "values/ArrayValue.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// The rows of a table text: views cut at the row delimiter; one at the very end adds no row.
std::vector<StringRef> cutAt(StringRef text, uint8_t delimiter) {
  std::vector<StringRef> pieces;
  const uint8_t* p = text.pointer;
  const uint8_t* end = p ? p + text.length : p;
  while (p < end) {
    auto stop = static_cast<const uint8_t*>(std::memchr(p, delimiter, static_cast<size_t>(end - p)));
    if (!stop) stop = end;
    pieces.emplace_back(p, static_cast<uint32_t>(stop - p));
    if (stop == end) break;
    p = stop + 1;
  }
  return pieces;
}

std::string keyText(uint32_t row, uint32_t column) {
  return std::to_string(row) + "," + std::to_string(column);
}

// Reads a "row,column" key.
bool readMatrixKey(StringRef key, uint32_t& row, uint32_t& column) {
  const auto* comma =
      static_cast<const uint8_t*>(key.length ? std::memchr(key.pointer, ',', key.length) : nullptr);
  if (!comma) return false;
  const auto before = static_cast<uint32_t>(comma - key.pointer);
  return isArrayIndexKey(StringRef(key.pointer, before), row) &&
         isArrayIndexKey(StringRef(comma + 1, key.length - before - 1), column);
}

// The rows and columns of a matrix: every key "r,c" with 1 <= r <= rows and 1 <= c <= columns
// present once. The empty array has no rows and no columns. False for any other array.
bool matrixShape(const ArrayValue& array, uint32_t& rows, uint32_t& columns) {
  rows = 0;
  columns = 0;
  for (const ArrayElement* e = array.nextElement(nullptr); e; e = array.nextElement(e)) {
    uint32_t r = 0, c = 0;
    if (!readMatrixKey(e->key(), r, c)) return false;
    rows = std::max(rows, r);
    columns = std::max(columns, c);
  }
  // Distinct keys in range, as many as the grid has cells, fill it.
  return uint64_t{rows} * columns == array.count();
}

// The number an element holds: a number, or a text that reads as one (the empty text is 0).
bool elementNumber(const Variant& value, double& out) {
  switch (value.state) {
    case kValueNumber:
    case kValueTextAndNumber: out = value.number; return true;
    case kValueText: out = 0; return value.text.length == 0 || parseNumberText(value.text, out, 0);
    case kValueArray: return false;
    default: out = 0; return true;
  }
}

}  // namespace

bool ArrayValue::splitColumns(StringRef text, uint8_t row, uint8_t column, bool caseSensitive) {
  const std::vector<StringRef> rows = cutAt(text, row);
  std::vector<std::string> columns;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<StringRef> cells;
    // Every cell counts here, an empty last one too: the row "a<tab>" has two columns.
    const uint8_t* p = rows[r].pointer;
    const uint8_t* end = p + rows[r].length;
    for (;;) {
      auto stop = p < end ? static_cast<const uint8_t*>(std::memchr(p, column, static_cast<size_t>(end - p)))
                          : nullptr;
      if (!stop) stop = end;
      cells.emplace_back(p, static_cast<uint32_t>(stop - p));
      if (stop == end) break;
      p = stop + 1;
    }
    if (cells.size() > columns.size()) columns.resize(cells.size(), std::string(r, static_cast<char>(row)));
    for (size_t c = 0; c < columns.size(); ++c) {
      if (r) columns[c] += static_cast<char>(row);
      if (c < cells.size()) columns[c].append(cells[c].chars() ? cells[c].chars() : "", cells[c].length);
    }
  }
  ArrayValue built(bucketCount);
  for (size_t c = 0; c < columns.size(); ++c) {
    const std::string key = std::to_string(c + 1);
    ArrayElement* slot =
        built.lookup(StringRef(key.data(), static_cast<uint32_t>(key.size())), caseSensitive, true);
    if (!slot || !slot->value.setText(StringRef(columns[c].data(), static_cast<uint32_t>(columns[c].size()))))
      return false;
  }
  swapContents(built);
  return true;
}

bool ArrayValue::isTable() const {
  for (const ArrayElement* e = firstElement; e; e = e->nextInOrder) {
    uint32_t index = 0;
    if (!isArrayIndexKey(e->key(), index) || index > elementCount || e->value.state == kValueArray)
      return false;
  }
  return true;  // count distinct keys from 1 to the count: all of them
}

void ArrayValue::combineColumns(ScriptValue& value, uint8_t row, uint8_t column) const {
  // The columns in key order, each cut into its lines.
  std::vector<std::vector<StringRef>> cells(elementCount);
  std::vector<ScriptValue*> texts;
  size_t rows = 0;
  for (const ArrayElement* e = firstElement; e; e = e->nextInOrder) {
    uint32_t index = 0;
    if (!isArrayIndexKey(e->key(), index) || index < 1 || index > elementCount) continue;
    auto* text = new ScriptValue(value);
    texts.push_back(text);
    text->text = gEmptyText;
    text->kind = kValueText;
    const_cast<Variant&>(e->value).toScriptValue(*text, false);  // reads only
    cells[index - 1] = cutAt(text->getText(), row);
    rows = std::max(rows, cells[index - 1].size());
  }
  std::string out;
  for (size_t r = 0; r < rows; ++r) {
    if (r) out += static_cast<char>(row);
    for (size_t c = 0; c < cells.size(); ++c) {
      if (c) out += static_cast<char>(column);
      if (r < cells[c].size()) out.append(cells[c][r].chars() ? cells[c][r].chars() : "", cells[c][r].length);
    }
  }
  for (ScriptValue* text : texts) delete text;
  if (!textLengthFits(out.size())) {
    value.clear();
    return;
  }
  value.setText(out.data(), static_cast<uint32_t>(out.size()));
}

bool ArrayValue::unionWith(const ArrayValue& other, bool caseSensitive) {
  if (&other == this) return true;
  for (const ArrayElement* e = other.firstElement; e; e = e->nextInOrder) {
    if (lookup(e->key(), caseSensitive, false)) continue;
    ArrayElement* added = lookup(e->key(), caseSensitive, true);
    if (!added || !added->value.assign(e->value)) return false;
  }
  return true;
}

void ArrayValue::intersectWith(const ArrayValue& other, bool caseSensitive) {
  if (&other == this) return;
  for (ArrayElement* e = firstElement; e;) {
    ArrayElement* next = e->nextInOrder;
    // The element's own key names it exactly.
    if (!const_cast<ArrayValue&>(other).lookup(e->key(), caseSensitive, false)) remove(e->key(), true);
    e = next;
  }
}

bool ArrayValue::multiplyMatrices(ArrayValue& out, const ArrayValue& a, const ArrayValue& b) {
  uint32_t m = 0, n = 0, n2 = 0, p = 0;
  if (!matrixShape(a, m, n) || !matrixShape(b, n2, p) || n != n2) return false;
  // The factors as dense grids of numbers.
  std::vector<double> left(uint64_t{m} * n), right(uint64_t{n} * p);
  auto fill = [](const ArrayValue& array, std::vector<double>& grid, uint32_t width) {
    for (const ArrayElement* e = array.firstElement; e; e = e->nextInOrder) {
      uint32_t r = 0, c = 0;
      readMatrixKey(e->key(), r, c);
      if (!elementNumber(e->value, grid[uint64_t{r - 1} * width + (c - 1)])) return false;
    }
    return true;
  };
  if (!fill(a, left, n) || !fill(b, right, p)) return false;
  for (uint32_t i = 0; i < m; ++i) {
    for (uint32_t j = 0; j < p; ++j) {
      double sum = 0;
      for (uint32_t k = 0; k < n; ++k) sum += left[uint64_t{i} * n + k] * right[uint64_t{k} * p + j];
      const std::string key = keyText(i + 1, j + 1);
      ArrayElement* slot = out.lookup(StringRef(key.data(), static_cast<uint32_t>(key.size())), true, true);
      if (!slot) {
        out.clear();
        return false;
      }
      slot->value.setNumber(sum);
    }
  }
  return true;
}

bool ArrayValue::transposeInto(ArrayValue& out) const {
  uint32_t rows = 0, columns = 0;
  if (!matrixShape(*this, rows, columns)) return false;
  // In the order of the new rows, so that the result reads row by row like its source.
  std::vector<const ArrayElement*> grid(uint64_t{rows} * columns);
  for (const ArrayElement* e = firstElement; e; e = e->nextInOrder) {
    uint32_t r = 0, c = 0;
    readMatrixKey(e->key(), r, c);
    grid[uint64_t{c - 1} * rows + (r - 1)] = e;
  }
  for (uint32_t c = 0; c < columns; ++c) {
    for (uint32_t r = 0; r < rows; ++r) {
      const std::string key = keyText(c + 1, r + 1);
      ArrayElement* slot = out.lookup(StringRef(key.data(), static_cast<uint32_t>(key.size())), true, true);
      if (!slot || !slot->value.assign(grid[uint64_t{c} * rows + r]->value)) {
        out.clear();
        return false;
      }
    }
  }
  return true;
}

void ArrayValue::describeShape(std::string& text) const {
  text.clear();
  std::vector<int32_t> lowest, highest;
  for (const ArrayElement* e = nextElement(nullptr); e; e = nextElement(e)) {
    const StringRef key = e->key();
    // cutAt drops the empty index after a comma at the end: such a key has no shape either.
    if (!key.length || key.pointer[key.length - 1] == ',') return;
    const std::vector<StringRef> indexes = cutAt(key, ',');
    if (lowest.empty()) {
      lowest.assign(indexes.size(), INT32_MAX);
      highest.assign(indexes.size(), INT32_MIN);
    } else if (indexes.size() != lowest.size()) {
      return;
    }
    for (size_t i = 0; i < indexes.size(); ++i) {
      int32_t index = 0;
      if (!indexes[i].length || !parseInteger(indexes[i], index)) return;
      lowest[i] = std::min(lowest[i], index);
      highest[i] = std::max(highest[i], index);
    }
  }
  for (size_t i = 0; i < lowest.size(); ++i) {
    if (i) text += '\n';
    text += std::to_string(lowest[i]) + "," + std::to_string(highest[i]);
  }
}
