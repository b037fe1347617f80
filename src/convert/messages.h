#pragma once

#include <string>
#include <string_view>

#include "convert/item_failure.h"

// The conversion's log lines (GBK, each ending with "\r\n") and its failure
// texts (GBK, one line without an end).
namespace convert::messages {

// Where an item stands in the run: worker w converts row n of T.
struct ItemPosition {
  int worker;
  int row;
  int total;
};

// "线程：w 第：n/T", which the item's last line and the run's end line share.
std::string WorkerAndRow(const ItemPosition& position);

// "线程：w  开始下载 第：n/T 个宝贝:" and the item's name.
std::string ItemStarted(const ItemPosition& position, std::string_view item_name);
// "线程：w  第n个宝贝下载失败！正在重试！"
std::string ItemRetrying(const ItemPosition& position);
// "线程：w  第n个宝贝下载失败！####################请联系工具开始页下方的在线客服！"
std::string ItemGaveUp(const ItemPosition& position);
// "线程：w  开始获取 第：n/T 个宝贝   基本信息！"
std::string BasicInfoStarted(const ItemPosition& position);
// "线程：w  获取成功 第：n/T 个宝贝   基本信息！"
std::string BasicInfoRead(const ItemPosition& position);
// "线程：w  开始获取 第：n/T  个宝贝   描述信息！"
std::string DescriptionStarted(const ItemPosition& position);
// "线程：w  成功获取 第：n/T  个宝贝   描述信息！"
std::string DescriptionRead(const ItemPosition& position);
// "线程：w  第n个宝贝图片保存失败：" and why.
std::string ItemImageNotWritten(const ItemPosition& position, std::string_view failure);
// "线程：w  第n个宝贝图片下载失败：" and why.
std::string ItemImageNotFetched(const ItemPosition& position, std::string_view failure);
// "线程：w  第n个宝贝未下载：" and why no request was made for it.
std::string ItemNotRequested(const ItemPosition& position, std::string_view failure);
// "线程：w  第n个宝贝价格规则得出的价格不是正数"
std::string ItemPriceNotPositive(const ItemPosition& position);
// " 线程：w 第：n/T 个宝贝 下载完成！"
std::string ItemDone(const ItemPosition& position);

// "  密钥 KEY… 调用次数超限，暂停 N 秒", with the key's first four characters
// only: the item service banned the key, which rests N seconds.
std::string KeyResting(std::string_view key, long long seconds);
// "商品服务 HOST 不再向此密钥提供 taobao.item.get，请在 [ENDPOINTS] 中设置代理",
// without a line end: the item service at `host` does not offer the call.
std::string ItemGetNotOffered(std::string_view host);
// ItemGetNotOffered as a log line: two spaces in front, "\r\n" after.
std::string ItemGetNotOfferedLine(std::string_view host);

// The image groups of an item answer, as the lines name them.
enum class ImageGroupName {
  kMainImages,           // "宝贝主图数据"
  kSalesAttributeImages  // "销售属性图片数据"
};

// The group's name, " k/count：" and why the image did not come whole.
std::string ImageNotFetched(ImageGroupName group, int k, int count, std::string_view why);
// "  开始下载 第：n/T  个宝贝   宝贝主图数据！" (the worker is not named).
std::string ImagesStarted(const ItemPosition& position, ImageGroupName group);
// "  下载完毕 第：n/T  个宝贝   宝贝主图数据！"
std::string ImagesDone(const ItemPosition& position, ImageGroupName group);
// "  正在下载 第：k/count  张 宝贝主图数据... "
std::string ImageDownloading(int k, int count, ImageGroupName group);

// " 线程：w  正在下载第:n/T 个宝贝 描述图片 k/count  非淘宝空间图片 已跳过"
std::string DescImageSkipped(const ItemPosition& position, int k, int count);
// " 线程：w  正在下载第:n/T 个宝贝 描述图片 k/count"
std::string DescImageDownloading(const ItemPosition& position, int k, int count);
// " 线程：w  第:n/T 个宝贝 描述图片 字节集为0 正在重新下载 k/count"
std::string DescImageRetrying(const ItemPosition& position, int k, int count);
// " 线程：w  第:n/T 个宝贝 描述图片 字节集为0 重新下载失败===已经删除图片 k/count"
std::string DescImageRetryFailed(const ItemPosition& position, int k, int count);
// " 线程：w  第:n/T 个宝贝 描述图片 字节集为0 已经删除 k/count"
std::string DescImageDeleted(const ItemPosition& position, int k, int count);

// "  根据设置，正在进行描述超链接处理……"
const std::string& HyperlinksStarted();
// "  描述超链接处理完毕"
const std::string& HyperlinksDone();

// " 文件写失败！（why）", `failure` in GBK.
std::string PackageNotWritten(std::string_view failure);
// " 文件写成功！"
const std::string& PackageWritten();
// " 数据包存放位置" and the package's path (GBK).
std::string PackageLocation(std::string_view path);

// The failure texts, without a line end.
// "宝贝已不存在：" and the error answer's detail.
std::string ItemGone(std::string_view detail);
// "宝贝已不存在：回答中没有宝贝": an item answer without its item.
const std::string& ItemMissingFromAnswer();
// "商品服务拒绝：" and the error answer's detail.
std::string ServiceRefused(std::string_view detail);
// "调用次数超限：" and the error answer's detail.
std::string CallLimited(std::string_view detail);
// "网络错误：" and why the request failed.
std::string NetworkError(std::string_view detail);
// "宝贝标题清理后为空"
const std::string& TitleEmpty();
// "价格规则得出的价格不是正数": the marketplace refuses a price of 0.00 or less.
const std::string& PriceNotPositive();
// "图片保存失败：" and the first image file that could not be written.
std::string ImageNotSaved(std::string_view failure);
// "已停止"
const std::string& Stopped();
// "已停止：停止时还没有开始": a stop came before any worker took the item.
const std::string& StoppedBeforeTried();

// What a list of failed items calls each reason: "商品服务拒绝", "调用次数超限", "宝贝已不存在",
// "网络错误", "标题为空", "价格规则得出的价格不是正数", "图片保存失败", "已停止";
// empty for kNone.
const std::string& ReasonName(ItemFailureKind kind);

}  // namespace convert::messages
