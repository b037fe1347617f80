#include "gui/listing_rules_group.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/messages.h"
#include "app/ports/prompts.h"
#include "app/settings/settings_file.h"
#include "common/encoding.h"
#include "gui/design_name.h"
#include "gui/gbk_qstring.h"

using namespace common::literals;

namespace gui {
namespace {

// The combo's captions, in the order of its items.
constexpr std::array<std::pair<app::PriceRounding, const char*>, 5> kRoundings = {{
    {app::PriceRounding::kCent, "保留到分"},
    {app::PriceRounding::kYuan, "取整到元"},
    {app::PriceRounding::kEndsIn9, "尾数 .9"},
    {app::PriceRounding::kEndsIn99, "尾数 .99"},
    {app::PriceRounding::kEndsIn9Yuan, "个位 9"},
}};

// Indent of a rule's fields under its check box.
constexpr int kFieldIndent = 24;

QLineEdit* AmountEdit(const char* design_name, const char* placeholder = "") {
  auto* edit = Named(new QLineEdit(), design_name);
  edit->setPlaceholderText(Utf8(placeholder));
  // Wide enough for "12345.99" and a little more: amounts are short.
  edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
  return edit;
}

// A row of "caption [field]" pairs, then the space left.
QHBoxLayout* FieldRow(std::initializer_list<std::pair<const char*, QWidget*>> fields) {
  auto* row = new QHBoxLayout();
  for (const auto& [caption, field] : fields) {
    row->addWidget(new QLabel(Utf8(caption)));
    row->addWidget(field);
  }
  row->addStretch();
  return row;
}

// The fields of a rule: indented under its check box, usable only while it is ticked.
QWidget* RuleFields(QCheckBox* on, QLayout* layout) {
  auto* fields = new QWidget();
  fields->setLayout(layout);
  layout->setContentsMargins(kFieldIndent, 0, 0, 0);
  fields->setEnabled(false);
  QObject::connect(on, &QCheckBox::toggled, fields, &QWidget::setEnabled);
  return fields;
}

std::string Trimmed(const QLineEdit& edit) { return GbkFromQString(edit.text().trimmed()); }

enum class Sign { kNotNegative, kAny };

// An empty field that may be empty reads as nothing; a field that does not
// read sets `problem`. Once one field has failed the others are not read: the
// message names one.
std::optional<std::int64_t> ReadAmount(const QLineEdit& edit, const char* field, Sign sign,
                                       bool required, std::string& problem) {
  if (!problem.empty()) return std::nullopt;
  const std::string text = Trimmed(edit);
  if (text.empty() && !required) return std::nullopt;
  const std::optional<std::int64_t> amount = app::ParseAmount(text);
  if (amount && (sign == Sign::kAny || *amount >= 0)) return amount;
  problem = "“"_gbk + common::Utf8ToGbk(field) +
            (sign == Sign::kAny ? "”填写有误：请填写数字（可以为负数），最多六位小数"_gbk
                                : "”填写有误：请填写不小于 0 的数字，最多六位小数"_gbk);
  return std::nullopt;
}

}  // namespace

ListingRulesGroup::ListingRulesGroup(QWidget* parent) : QGroupBox(Utf8("上架规则"), parent) {
  price_on_ =
      Named(new QCheckBox(Utf8("价格规则：新价格 = 原价 × 倍数 + 加价，再取整")), "价格规则");
  factor_ = AmountEdit("价格倍数");
  add_ = AmountEdit("加价");
  rounding_ = Named(new QComboBox(), "取整");
  for (const auto& [rounding, caption] : kRoundings) rounding_->addItem(Utf8(caption));
  floor_ = AmountEdit("最低价", "不限");

  title_on_ = Named(new QCheckBox(Utf8("标题规则")), "标题规则");
  replacements_ = Named(new QPlainTextEdit(), "标题替换");
  replacements_->setPlaceholderText(Utf8("包邮=\n正品=专柜正品"));
  replacements_->setTabChangesFocus(true);
  // Room for four pairs; more scroll.
  replacements_->setFixedHeight(replacements_->fontMetrics().lineSpacing() * 4 + 12);
  prefix_ = Named(new QLineEdit(), "标题前缀");
  suffix_ = Named(new QLineEdit(), "标题后缀");

  full_size_images_ = Named(new QCheckBox(Utf8("下载原图")), "下载原图");
  dedupe_ = Named(new QCheckBox(Utf8("去除重复宝贝")), "去除重复宝贝");
  min_price_ = AmountEdit("采集最低价", "不限");
  max_price_ = AmountEdit("采集最高价", "不限");

  auto* price_layout =
      FieldRow({{"价格倍数", factor_}, {"加价", add_}, {"取整", rounding_}, {"最低价", floor_}});

  auto* title_layout = new QVBoxLayout();
  title_layout->addWidget(new QLabel(Utf8("查找 → 替换为（每行一项，写作“查找=替换为”）：")));
  title_layout->addWidget(replacements_);
  auto* affixes = new QHBoxLayout();
  affixes->addWidget(new QLabel(Utf8("标题前缀")));
  affixes->addWidget(prefix_, 1);
  affixes->addWidget(new QLabel(Utf8("标题后缀")));
  affixes->addWidget(suffix_, 1);
  title_layout->addLayout(affixes);
  auto* limit =
      new QLabel(Utf8("替换并加上前后缀后，标题超出 ") + QString::number(app::kTitleLimitBytes) +
                 Utf8(" 字节（30 个汉字）的部分截去，不截断汉字。"));
  limit->setWordWrap(true);
  title_layout->addWidget(limit);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(price_on_);
  layout->addWidget(RuleFields(price_on_, price_layout));
  layout->addWidget(title_on_);
  layout->addWidget(RuleFields(title_on_, title_layout));
  auto* boxes = new QHBoxLayout();
  boxes->addWidget(full_size_images_);
  boxes->addWidget(dedupe_);
  boxes->addStretch();
  layout->addLayout(boxes);
  layout->addLayout(FieldRow({{"采集价格范围：最低", min_price_}, {"最高", max_price_}}));
  Show({});
}

void ListingRulesGroup::Show(const app::ListingRules& rules) {
  const app::PriceRule price = rules.price.value_or(app::PriceRule{});
  price_on_->setChecked(rules.price.has_value());
  factor_->setText(QStringFromGbk(app::FormatAmount(price.factor_micros)));
  add_->setText(QStringFromGbk(app::FormatAmount(price.add_micros)));
  for (std::size_t i = 0; i < kRoundings.size(); ++i) {
    if (kRoundings[i].first == price.rounding) rounding_->setCurrentIndex(static_cast<int>(i));
  }
  floor_->setText(price.floor_micros == 0 ? QString()
                                          : QStringFromGbk(app::FormatAmount(price.floor_micros)));

  const app::TitleRule title = rules.title.value_or(app::TitleRule{});
  title_on_->setChecked(rules.title.has_value());
  QStringList pairs;
  for (const auto& [find, replace] : title.replacements) {
    pairs.push_back(QStringFromGbk(find + "=" + replace));
  }
  replacements_->setPlainText(pairs.join(QLatin1Char('\n')));
  prefix_->setText(QStringFromGbk(title.prefix));
  suffix_->setText(QStringFromGbk(title.suffix));

  full_size_images_->setChecked(rules.full_size_images);
  dedupe_->setChecked(rules.dedupe);
  for (auto [edit, bound] : {std::pair{min_price_, &rules.min_price_micros},
                             std::pair{max_price_, &rules.max_price_micros}}) {
    edit->setText(*bound ? QStringFromGbk(app::FormatAmount(**bound)) : QString());
  }
}

ListingRulesGroup::Reading ListingRulesGroup::Read() const {
  Reading reading;
  app::ListingRules& rules = reading.rules;
  std::string& problem = reading.problem;
  // The fields of a rule that is off are not saved, so they need not read.
  if (price_on_->isChecked()) {
    const auto factor = ReadAmount(*factor_, "价格倍数", Sign::kNotNegative, true, problem);
    const auto add = ReadAmount(*add_, "加价", Sign::kAny, false, problem);
    const auto floor = ReadAmount(*floor_, "最低价", Sign::kNotNegative, false, problem);
    if (!problem.empty()) return reading;
    rules.price = app::PriceRule{
        .factor_micros = *factor,
        .add_micros = add.value_or(0),
        .rounding = kRoundings[static_cast<std::size_t>(rounding_->currentIndex())].first,
        .floor_micros = floor.value_or(0)};
  }
  // options.ini drops the spaces at a value's ends: dropped here too, the
  // rules saved are the rules the next start reads.
  if (title_on_->isChecked()) {
    app::TitleRule title{
        .replacements = {}, .prefix = Trimmed(*prefix_), .suffix = Trimmed(*suffix_)};
    const QStringList lines = replacements_->toPlainText().split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QString line = lines[i].trimmed();
      if (line.isEmpty()) continue;
      auto replacement = app::ParseReplacement(GbkFromQString(line));
      if (!replacement) {
        problem = "“查找 → 替换为”第 "_gbk + std::to_string(i + 1) +
                  " 行填写有误：每行写作“查找=替换为”，查找不能为空"_gbk;
        return reading;
      }
      title.replacements.push_back(std::move(*replacement));
    }
    rules.title = std::move(title);
  }
  rules.full_size_images = full_size_images_->isChecked();
  rules.dedupe = dedupe_->isChecked();
  rules.min_price_micros =
      ReadAmount(*min_price_, "采集价格范围：最低", Sign::kNotNegative, false, problem);
  rules.max_price_micros =
      ReadAmount(*max_price_, "采集价格范围：最高", Sign::kNotNegative, false, problem);
  if (problem.empty() && rules.min_price_micros && rules.max_price_micros &&
      *rules.min_price_micros > *rules.max_price_micros) {
    problem = "“采集价格范围”填写有误：最低价高于最高价"_gbk;
  }
  return reading;
}

bool HandOverListingRules(const ListingRulesGroup& group, app::SettingsFile& settings_file,
                          app::Prompts& prompts) {
  ListingRulesGroup::Reading reading = group.Read();
  if (!reading.problem.empty()) {
    prompts.ShowMessage(reading.problem, app::messages::HintTitle());
    return false;
  }
  settings_file.SetListingRules(std::move(reading.rules));
  return true;
}

}  // namespace gui
