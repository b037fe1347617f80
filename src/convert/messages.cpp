/*
 * Builds each log line and failure text of the conversion from GBK literals and the numbers of an
 * ItemPosition. A few private helpers supply the pieces the lines share: the worker prefix, the
 * "n/T" and "k/count" counters and the two group names. Log lines get their "\r\n" here, so
 * callers append them as they are. Failure texts such as ImageNotFetched carry no line end, since
 * the main-image download stores the first of them in the job's fetch_failure instead of logging
 * it. Functions whose text never varies return a reference rather than building a new string.
 */
#include "convert/messages.h"

#include <cstddef>
#include <utility>

#include "common/encoding.h"
#include "common/gbk_text.h"

using namespace common::literals;

namespace convert::messages {
namespace {

// Numbers go in through std::to_string; digits are single ASCII bytes, so they can sit between GBK
// pieces without changing the encoding.
std::string WorkerOf(const ItemPosition& position) {
  return "线程："_gbk + std::to_string(position.worker);
}

// Example: row 3 of 20 gives "3/20". The item-of-total lines and the image group lines use this
// form.
std::string RowOfTotal(const ItemPosition& position) {
  return std::to_string(position.row) + "/" + std::to_string(position.total);
}

// k counts from 1, as DownloadGroup passes it, so the third of five images reads "3/5".
std::string KOfCount(int k, int count) { return std::to_string(k) + "/" + std::to_string(count); }

// "线程：w" `lead` "n/T" `tail`: the item lines that number the item of all.
std::string ItemOfTotalLine(const ItemPosition& position, const std::string& lead,
                            const std::string& tail) {
  return WorkerOf(position) + lead + RowOfTotal(position) + tail;
}

// "线程：w  第n" `tail`: the item lines that give the row alone.
std::string ItemRowLine(const ItemPosition& position, const std::string& tail) {
  // Gives the row alone, with no total and no separator after "第": row 7 gives "第7", followed
  // directly by the tail.
  return WorkerOf(position) + "  第"_gbk + std::to_string(position.row) + tail;
}

// Any value other than kMainImages names the sales-attribute group. The string the _gbk literal
// yields is returned by reference, and ReasonName likewise keeps such a string's address.
const std::string& GroupName(ImageGroupName group) {
  return group == ImageGroupName::kMainImages ? "宝贝主图数据"_gbk : "销售属性图片数据"_gbk;
}

// `lead` "n/T  个宝贝   " the group's name "！".
std::string ImagesLine(const std::string& lead, const ItemPosition& position,
                       ImageGroupName group) {
  // Unlike the item lines, this one has no worker prefix. It ends with a full-width exclamation
  // mark before "\r\n".
  return lead + RowOfTotal(position) + "  个宝贝   "_gbk + GroupName(group) + "！\r\n"_gbk;
}

// " 线程：w" `lead` "n/T 个宝贝 描述图片 " `note` "k/count" `tail`.
std::string DescImageLine(const ItemPosition& position, const std::string& lead,
                          const std::string& note, int k, int count, const std::string& tail) {
  // Unlike the other item lines, this one starts with a space. `note` sits between "描述图片 " and the
  // counter, so the retry lines give their note before k/count.
  return " " + WorkerOf(position) + lead + RowOfTotal(position) + " 个宝贝 描述图片 "_gbk + note +
         KOfCount(k, count) + tail + "\r\n";
}

}  // namespace

// Has no line end and no leading space of its own; ItemDone adds both around it.
std::string WorkerAndRow(const ItemPosition& position) {
  return WorkerOf(position) + " 第："_gbk + RowOfTotal(position);
}

std::string ItemStarted(const ItemPosition& position, std::string_view item_name) {
  // The item name is appended as given, with no conversion, after the GBK text and before "\r\n".
  return ItemOfTotalLine(position, "  开始下载 第："_gbk, " 个宝贝:"_gbk) + std::string(item_name) +
         "\r\n";
}

std::string ItemRetrying(const ItemPosition& position) {
  return ItemRowLine(position, "个宝贝下载失败！正在重试！\r\n"_gbk);
}

std::string ItemGaveUp(const ItemPosition& position) {
  return ItemRowLine(
      position, "个宝贝下载失败！####################请联系工具开始页下方的在线客服！\r\n"_gbk);
}

std::string BasicInfoStarted(const ItemPosition& position) {
  return ItemOfTotalLine(position, "  开始获取 第："_gbk, " 个宝贝   基本信息！\r\n"_gbk);
}

std::string BasicInfoRead(const ItemPosition& position) {
  return ItemOfTotalLine(position, "  获取成功 第："_gbk, " 个宝贝   基本信息！\r\n"_gbk);
}

std::string DescriptionStarted(const ItemPosition& position) {
  return ItemOfTotalLine(position, "  开始获取 第："_gbk, "  个宝贝   描述信息！\r\n"_gbk);
}

std::string DescriptionRead(const ItemPosition& position) {
  return ItemOfTotalLine(position, "  成功获取 第："_gbk, "  个宝贝   描述信息！\r\n"_gbk);
}

std::string ItemImageNotWritten(const ItemPosition& position, std::string_view failure) {
  return ItemRowLine(position, "个宝贝图片保存失败："_gbk) + std::string(failure) + "\r\n";
}

std::string ItemImageNotFetched(const ItemPosition& position, std::string_view failure) {
  return ItemRowLine(position, "个宝贝图片下载失败："_gbk) + std::string(failure) + "\r\n";
}

std::string ItemNotRequested(const ItemPosition& position, std::string_view failure) {
  return ItemRowLine(position, "个宝贝未下载："_gbk) + std::string(failure) + "\r\n";
}

std::string ItemPriceNotPositive(const ItemPosition& position) {
  // Reuses PriceNotPositive's text, so the log line and the failure text keep the same words. The
  // "\r\n" goes inside the tail.
  return ItemRowLine(position, "个宝贝"_gbk + PriceNotPositive() + "\r\n");
}

std::string ImageNotFetched(ImageGroupName group, int k, int count, std::string_view why) {
  // No line end, because this is a failure text. DownloadGroup stores it only while the job's
  // fetch_failure is still empty, so only the first failed image is kept there.
  return GroupName(group) + " " + KOfCount(k, count) + "："_gbk + std::string(why);
}

std::string ItemDone(const ItemPosition& position) {
  return " " + WorkerAndRow(position) + " 个宝贝 下载完成！\r\n"_gbk;
}

// Counts up to four characters, not bytes: each step advances by the length CharacterLength
// reports at `shown`. Example: "abcdef" stops at shown 4 and logs "abcd…". A key of two
// single-byte characters stops when shown reaches 2. An empty key shows nothing before the
// ellipsis.
std::string KeyResting(std::string_view key, long long seconds) {
  std::size_t shown = 0;
  for (int character = 0; character < 4 && shown < key.size(); ++character) {
    shown += common::CharacterLength(key, shown);
  }
  // string_view::substr clamps the count to the key's size, so a last character whose reported
  // length runs past the end cannot take bytes beyond the key.
  return "  密钥 "_gbk + std::string(key.substr(0, shown)) + "… 调用次数超限，暂停 "_gbk +
         std::to_string(seconds) + " 秒\r\n"_gbk;
}

std::string ItemGetNotOffered(std::string_view host) {
  return "商品服务 "_gbk + std::string(host) +
         " 不再向此密钥提供 taobao.item.get，请在 [ENDPOINTS] 中设置代理"_gbk;
}

std::string ItemGetNotOfferedLine(std::string_view host) {
  return "  " + ItemGetNotOffered(host) + "\r\n";
}

std::string ImagesStarted(const ItemPosition& position, ImageGroupName group) {
  return ImagesLine("  开始下载 第："_gbk, position, group);
}

std::string ImagesDone(const ItemPosition& position, ImageGroupName group) {
  return ImagesLine("  下载完毕 第："_gbk, position, group);
}

std::string ImageDownloading(int k, int count, ImageGroupName group) {
  // Here the group name follows the counter. The line ends in "... ", with a trailing space before
  // "\r\n".
  return "  正在下载 第："_gbk + KOfCount(k, count) + "  张 "_gbk + GroupName(group) + "... \r\n";
}

std::string DescImageSkipped(const ItemPosition& position, int k, int count) {
  // The note is empty and the skip text is the tail, so the counter comes right after "描述图片 ".
  return DescImageLine(position, "  正在下载第:"_gbk, "", k, count, "  非淘宝空间图片 已跳过"_gbk);
}

std::string DescImageDownloading(const ItemPosition& position, int k, int count) {
  return DescImageLine(position, "  正在下载第:"_gbk, "", k, count, "");
}

std::string DescImageRetrying(const ItemPosition& position, int k, int count) {
  return DescImageLine(position, "  第:"_gbk, "字节集为0 正在重新下载 "_gbk, k, count, "");
}

std::string DescImageRetryFailed(const ItemPosition& position, int k, int count) {
  return DescImageLine(position, "  第:"_gbk, "字节集为0 重新下载失败===已经删除图片 "_gbk, k,
                       count, "");
}

std::string DescImageDeleted(const ItemPosition& position, int k, int count) {
  return DescImageLine(position, "  第:"_gbk, "字节集为0 已经删除 "_gbk, k, count, "");
}

// Fixed texts are handed out by reference, so a caller copies only when it appends to one.
const std::string& HyperlinksStarted() { return "  根据设置，正在进行描述超链接处理……\r\n"_gbk; }

const std::string& HyperlinksDone() { return "  描述超链接处理完毕\r\n"_gbk; }

std::string PackageNotWritten(std::string_view failure) {
  return " 文件写失败！（"_gbk + std::string(failure) + "）\r\n"_gbk;
}

const std::string& PackageWritten() { return " 文件写成功！\r\n"_gbk; }

std::string PackageLocation(std::string_view path) {
  return " 数据包存放位置"_gbk + std::string(path) + "\r\n";
}

std::string ItemGone(std::string_view detail) { return "宝贝已不存在："_gbk + std::string(detail); }

const std::string& ItemMissingFromAnswer() { return "宝贝已不存在：回答中没有宝贝"_gbk; }

std::string ServiceRefused(std::string_view detail) {
  return "商品服务拒绝："_gbk + std::string(detail);
}

std::string CallLimited(std::string_view detail) {
  return "调用次数超限："_gbk + std::string(detail);
}

std::string NetworkError(std::string_view detail) { return "网络错误："_gbk + std::string(detail); }

const std::string& TitleEmpty() { return "宝贝标题清理后为空"_gbk; }

const std::string& PriceNotPositive() { return "价格规则得出的价格不是正数"_gbk; }

std::string ImageNotSaved(std::string_view failure) {
  return "图片保存失败："_gbk + std::string(failure);
}

const std::string& Stopped() { return "已停止"_gbk; }

const std::string& StoppedBeforeTried() { return "已停止：停止时还没有开始"_gbk; }

const std::string& ReasonName(ItemFailureKind kind) {
  // A fixed table of kind and name pairs, searched in order. The kPriceNotPositive entry points at
  // PriceNotPositive()'s own string, so the list of failed items and the failure text use one
  // wording.
  static const std::pair<ItemFailureKind, const std::string*> kNames[] = {
      {ItemFailureKind::kServiceRefused, &"商品服务拒绝"_gbk},
      {ItemFailureKind::kCallLimited, &"调用次数超限"_gbk},
      {ItemFailureKind::kBadItemId, &"宝贝ID不正确"_gbk},
      {ItemFailureKind::kItemGone, &"宝贝已不存在"_gbk},
      {ItemFailureKind::kNetwork, &"网络错误"_gbk},
      {ItemFailureKind::kNoTitle, &"标题为空"_gbk},
      {ItemFailureKind::kPriceNotPositive, &PriceNotPositive()},
      {ItemFailureKind::kImageNotWritten, &"图片保存失败"_gbk},
      {ItemFailureKind::kStopped, &"已停止"_gbk},
  };
  for (const auto& [its_kind, name] : kNames) {
    if (its_kind == kind) return *name;
  }
  // A kind not in the table, kNone included, gets this one empty string. Callers can therefore
  // test empty() instead of checking for a special value.
  static const std::string kNoReason;
  return kNoReason;
}

}  // namespace convert::messages
